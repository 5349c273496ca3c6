// The database keyed by sound, as tindral loads it from build/sound: words that a reader
// hears as rhymes share a key, words spelt alike but said otherwise do not, a word said in
// two ways has both keys, and its figures are those that data/README.md gives; the rhyme
// keys of every word agree with it.
#include "builder_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using namespace tools_test;

namespace {

using test_support::read_file;

enum kind { rime = 0, asson = 1, suffix = 2 }; // as index_kind numbers them

// The sound database as tindral sees it, loaded once: for each kind, word -> its keys, one
// for each of its lines.
struct sound_database {
    loaded db;
    std::map<std::string, std::set<std::string>> key_of[3];
    std::vector<std::string> words; // by line

    sound_database() : db(load_with_tindral(std::string(TEST_BIN_DIR) + "/sound")) {
        std::istringstream data(read_file(std::string(TEST_BIN_DIR) + "/sound/KELVORA.DAT"));
        for (std::string line; std::getline(data, line);)
            words.push_back(line.substr(0, line.find(' ')));
        for (int k = 0; k < 3; ++k)
            for (const auto& [key, numbers] : db.by_kind[k])
                for (int n : numbers)
                    key_of[k][words.at(n - 1)].insert(key.substr(0, key.find(' ')));
    }
    // The key of a word of one line.
    std::string key(kind k, const std::string& word) const {
        auto it = key_of[k].find(word);
        if (it == key_of[k].end()) return "(not in the database)";
        if (it->second.size() != 1) return "(several keys)";
        return *it->second.begin();
    }
    // Whether two words share a key of that kind.
    bool share(kind k, const std::string& a, const std::string& b) const {
        auto x = key_of[k].find(a), y = key_of[k].find(b);
        if (x == key_of[k].end() || y == key_of[k].end()) return false;
        return std::any_of(x->second.begin(), x->second.end(),
                           [&](const std::string& key) { return y->second.count(key) != 0; });
    }
};

const sound_database& sound() {
    static const sound_database d;
    return d;
}

} // namespace

TEST(sound_database, rhymes_by_ear_not_by_spelling) {
    const struct {
        const char *a, *b;
        bool share;
    } cases[] = {
        {"pause", "paws", true},    {"kite", "light", true},  {"light", "height", true},
        {"great", "late", true},    {"great", "heat", false}, {"car", "star", true},
        {"cough", "though", false}, {"moon", "tune", true},   {"care", "hair", true},
        {"here", "beer", true},     {"for", "four", true},    {"car", "cat", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(sound().key_of[rime].count(c.a)) << c.a << " is not in the database";
        ASSERT_TRUE(sound().key_of[rime].count(c.b)) << c.b << " is not in the database";
        EXPECT_EQ(sound().share(rime, c.a, c.b), c.share) << c.a << ", " << c.b;
    }
    // An r-coloured vowel is an assonance of its own: car is not in cat's.
    EXPECT_NE(sound().key(asson, "car"), sound().key(asson, "cat"));
    // Dictionary words of two syllables only (a vowel, then an unstressed er) are left out.
    for (const char* word : {"higher", "tire", "flower"})
        EXPECT_EQ(sound().key(rime, word), "(not in the database)") << word;
}

// Sets of words that rhyme for most speakers, whatever vowel or how many pronunciations the
// dictionary gives them, each with the rime they share; and words that must stay apart.
TEST(sound_database, rhyme_sets_share_their_rime) {
    const struct {
        const char* rime;
        std::vector<const char*> words;
    } sets[] = {
        {"og", {"dog", "log", "fog", "frog", "hog"}},
        {"ost", {"cost", "lost", "frost"}},
        {"ot", {"bought", "caught", "taught", "thought", "cot"}},
        {"oz", {"cause", "pause", "clause"}},
        {"of", {"cough", "off"}},
        {"eed", {"read", "need"}},
        {"ed", {"read", "red"}},
        {"ier", {"fire", "hire", "wire", "dire"}},
        {"owr", {"hour", "our", "sour"}},
        {"ie", {"i", "eye", "my"}},
        {"or", {"for", "war"}},
    };
    for (const auto& s : sets)
        for (const char* word : s.words) {
            const auto& keys = sound().key_of[rime];
            auto it = keys.find(word);
            ASSERT_NE(it, keys.end()) << word << " is not in the database";
            EXPECT_TRUE(it->second.count(s.rime)) << word << " has not the rime " << s.rime;
        }
    EXPECT_FALSE(sound().share(rime, "car", "for")); // before r the two stay apart
    EXPECT_FALSE(sound().share(rime, "need", "red"));
}

// A word said in several ways stands on a line for each: each key lists it once, and a weak
// form counts only where there is no stressed one.
TEST(sound_database, a_word_has_every_sound_once) {
    const struct {
        const char* word;
        std::set<std::string> rimes;
    } cases[] = {
        {"read", {"eed", "ed"}},    {"live", {"iv", "iev"}},
        {"wind", {"ind", "iend"}},  {"tear", {"air", "eer"}},
        {"facts", {"akts", "aks"}}, {"the", {"u"}},
        {"and", {"and"}},           {"dog", {"og"}},
    };
    for (const auto& c : cases) EXPECT_EQ(sound().key_of[rime].at(c.word), c.rimes) << c.word;
    for (const auto& [key, numbers] : sound().db.by_kind[rime]) {
        std::set<std::string> listed;
        for (int n : numbers)
            EXPECT_TRUE(listed.insert(sound().words.at(n - 1)).second)
                << sound().words.at(n - 1) << " twice under " << key;
    }
}

// data/README.md gives the database's figures in one sentence, and its respelling table
// gives an example word for every vowel: the figures are tindral's own counts, and every
// example's assonance is its vowel.
TEST(sound_database, figures_and_respelling_of_its_readme_hold) {
    const std::string readme = read_file(std::string(TEST_SRC_DIR) + "/data/README.md");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        readme, m,
        std::regex(
            R"(It has ([0-9,]+) lines of ([0-9,]+) words, with (\d+) assonance, (\d+) rime and (\d+) suffix)")))
        << "no figures in data/README.md";
    const auto number = [](std::string digits) {
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        return std::stoul(digits);
    };
    EXPECT_EQ(static_cast<std::size_t>(sound().db.word_count), number(m[1]));
    EXPECT_EQ(sound().key_of[rime].size(), number(m[2]));
    EXPECT_EQ(sound().db.keys[asson].size(), std::stoul(m[3]));
    EXPECT_EQ(sound().db.keys[rime].size(), std::stoul(m[4]));
    EXPECT_EQ(sound().db.keys[suffix].size(), std::stoul(m[5]));

    // | `ay` | rain | | `ar` | car | ... : the first two pairs of columns are the vowels,
    // one example for every assonance.
    std::regex cell(R"(^\| `([a-z]+)` \| ([a-z]+) \| \|(?: `([a-z]+)` \| ([a-z]+) \|)?)");
    std::size_t examples = 0;
    std::istringstream lines(readme);
    for (std::string line; std::getline(lines, line);) {
        if (!std::regex_search(line, m, cell)) continue;
        for (int i : {1, 3}) {
            if (!m[i].matched) continue;
            std::string key = sound().key(asson, m[i + 1]);
            EXPECT_EQ(key.substr(0, key.find(' ')), m[i]) << m[i + 1];
            ++examples;
        }
    }
    EXPECT_EQ(examples, sound().db.keys[asson].size());
}

// The rhyme keys of every word: one sorted line a word, its keys, then those of a later
// secondary stress after a "+"; a longer word by its last primary stress, a word of the
// database by the rimes of its lines.
TEST(sound_database, rhyme_keys_of_every_word_agree_with_it) {
    std::istringstream table(read_file(std::string(TEST_BIN_DIR) + "/RIMES.TXT"));
    const std::regex form(R"(([a-z][a-z']*) (\*|[a-z-]+(?: \+?[a-z-]+)*))");
    std::map<std::string, std::set<std::string>> keys_of;
    std::string before;
    std::size_t lines = 0;
    for (std::string line; std::getline(table, line); ++lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, form)) << "line " << lines + 1 << ": " << line;
        ASSERT_LT(before, m.str(1)) << "not sorted, or twice: " << line;
        before = m.str(1);
        std::istringstream keys(m.str(2));
        for (std::string k; keys >> k;) keys_of[m.str(1)].insert(k);
    }
    EXPECT_GT(lines, 100000u);
    const struct {
        const char* word;
        std::set<std::string> keys;
    } cases[] = {
        {"delight", {"iet"}},
        {"applause", {"oz"}},
        {"below", {"oh"}},
        {"light", {"iet"}},
        {"read", {"ed", "eed"}},
        {"happy", {"apee"}},
        {"together", {"edher"}},
        {"tomorrow", {"aroh", "+oh"}},
        {"sunshine", {"unshien", "+ien"}},
        // AY ER is AY R, AW ER is AW R, in every length; a squeezed form gives no key.
        {"fire", {"ier"}},
        {"desire", {"ier"}},
        {"power", {"owr"}},
        {"skier", {"eeer"}},
        {"turret", {"erut"}},
        {"trying", {"ieing"}},
        // Sounds whose letters would read as others are parted.
        {"ahah", {"o-h-o"}},
        // A word without a vowel rhymes with nothing.
        {"hmm", {"*"}},
    };
    for (const auto& c : cases) EXPECT_EQ(keys_of[c.word], c.keys) << c.word;
    for (const auto& [word, rimes] : sound().key_of[rime]) {
        std::set<std::string> trimmed_rimes, longer;
        for (const std::string& r : rimes) trimmed_rimes.insert(r.substr(0, r.find(' ')));
        for (const std::string& k : keys_of[word])
            if (k.size() > 6 || k[0] == '+') longer.insert(k); // not of the rime field
        std::set<std::string> fitting = keys_of[word];
        for (const std::string& k : longer) fitting.erase(k);
        EXPECT_EQ(fitting, trimmed_rimes) << word;
    }
}

// Every spelling of the word lists up to size 60 is in, British and variant ones too; a word
// in only by a squeezed reading of fewer syllables than its spelling has is not.
TEST(sound_database, holds_every_spelling_and_no_squeezed_form) {
    for (const char* w :
         {"grey", "cheque", "axe", "tyre", "learnt", "dreamt", "snuck", "fire", "hour", "toward"})
        EXPECT_TRUE(sound().key_of[rime].count(w)) << w << " is not in the database";
    for (const char* w : {"skier", "testes", "turret", "coed", "current", "segue", "trial"})
        EXPECT_FALSE(sound().key_of[rime].count(w)) << w << " is in the database";
}
