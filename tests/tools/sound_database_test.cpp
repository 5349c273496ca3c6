// The database keyed by sound, as tindral loads it from build/sound: words that a reader
// hears as rhymes share a key, words spelt alike but said otherwise do not, and its figures
// are those that data/README.md gives.
#include "builder_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

using namespace tools_test;

namespace {

using test_support::read_file;

enum kind { rime = 0, asson = 1, suffix = 2 }; // as index_kind numbers them

// The sound database as tindral sees it, loaded once: for each kind, word -> its key.
struct sound_database {
    loaded db;
    std::map<std::string, std::string> key_of[3];

    sound_database() : db(load_with_tindral(std::string(TEST_BIN_DIR) + "/sound")) {
        std::istringstream data(read_file(std::string(TEST_BIN_DIR) + "/sound/KELVORA.DAT"));
        std::vector<std::string> words;
        for (std::string line; std::getline(data, line);)
            words.push_back(line.substr(0, line.find(' ')));
        for (int k = 0; k < 3; ++k)
            for (const auto& [key, numbers] : db.by_kind[k])
                for (int n : numbers) key_of[k][words.at(n - 1)] = key;
    }
    std::string key(kind k, const std::string& word) const {
        auto it = key_of[k].find(word);
        return it == key_of[k].end() ? "(not in the database)" : it->second;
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
    ASSERT_EQ(sound().db.word_count, 5916);
    for (const auto& c : cases) {
        std::string a = sound().key(rime, c.a), b = sound().key(rime, c.b);
        ASSERT_NE(a, "(not in the database)") << c.a;
        ASSERT_NE(b, "(not in the database)") << c.b;
        EXPECT_EQ(a == b, c.share) << c.a << " [" << a << "], " << c.b << " [" << b << "]";
    }
    // An r-coloured vowel is an assonance of its own: car is not in cat's.
    EXPECT_NE(sound().key(asson, "car"), sound().key(asson, "cat"));
    // Dictionary words of two syllables (fire: a vowel, then an unstressed er) are left out.
    for (const char* word : {"fire", "higher", "hour"})
        EXPECT_EQ(sound().key(rime, word), "(not in the database)") << word;
}

// data/README.md gives the database's figures in one sentence, and its respelling table
// gives an example word for every vowel: the figures are tindral's own counts, and every
// example's assonance is its vowel.
TEST(sound_database, figures_and_respelling_of_its_readme_hold) {
    const std::string readme = read_file(std::string(TEST_SRC_DIR) + "/data/README.md");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        readme, m,
        std::regex(R"(It has ([0-9,]+) words, with (\d+) assonance, (\d+) rime and (\d+) suffix)")))
        << "no figures in data/README.md";
    std::string words = m[1];
    words.erase(std::remove(words.begin(), words.end(), ','), words.end());
    EXPECT_EQ(sound().db.word_count, std::stoi(words));
    EXPECT_EQ(sound().db.keys[asson].size(), std::stoul(m[2]));
    EXPECT_EQ(sound().db.keys[rime].size(), std::stoul(m[3]));
    EXPECT_EQ(sound().db.keys[suffix].size(), std::stoul(m[4]));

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
