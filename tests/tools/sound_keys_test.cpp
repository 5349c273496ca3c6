// Keying a word list by sound: the pronunciation table's reader, and tindral-index
// --from-words --by-sound, which keys the bundled words as the sound database has them and
// leaves out, naming them, the words that the table does not know.
#include "builder_run.h"
#include "index/from_words.h"
#include "support/temp_dir.h"
#include "tindral/rhymes/sound_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

using namespace tools_test;
using rhymes::pronunciation_table;
using rhymes::word_set;
using namespace tindral_index;

namespace {

using test_support::read_file;

const std::string table_path = std::string(TEST_SRC_DIR) + "/data/PRONOUNCE.TXT";

} // namespace

TEST(pronunciation_table, gives_each_word_the_keys_of_its_line) {
    std::string why;
    auto t = pronunciation_table::parse("ayt ay t eight great late\now ow - cow how\n", why);
    ASSERT_TRUE(t) << why;
    EXPECT_EQ(t->size(), 5u);
    auto great = t->keys("great");
    ASSERT_TRUE(great.keys);
    EXPECT_EQ(great.keys->asson, "ay");
    EXPECT_EQ(great.keys->rime, "ayt");
    EXPECT_EQ(great.keys->suffix, "t");
    auto cow = t->keys("cow");
    ASSERT_TRUE(cow.keys);
    EXPECT_EQ(cow.keys->suffix, ""); // "-" is the zero suffix
    auto fire = t->keys("fire");
    EXPECT_FALSE(fire.keys);
    EXPECT_TRUE(fire.unknown);
}

// A text short enough to live inside a string object moves with the table; its words
// must still be found after the table has been moved twice and the old places reused.
TEST(pronunciation_table, finds_the_words_of_a_short_text_after_moves) {
    std::string why;
    std::optional<pronunciation_table> parsed = pronunciation_table::parse("ow ow - cow\n", why);
    ASSERT_TRUE(parsed) << why;
    pronunciation_table moved = std::move(*parsed);
    parsed.emplace(std::move(moved));
    moved = *pronunciation_table::parse("ee ee - bee\n", why);
    const auto cow = parsed->keys("cow");
    ASSERT_TRUE(cow.keys);
    EXPECT_EQ(cow.keys->rime, "ow");
    EXPECT_FALSE(parsed->keys("bee").keys);
}

// Words of two letters are more words a byte than the table's first room is for: it grows,
// and every word is still found, with its own line's keys.
TEST(pronunciation_table, finds_every_word_of_a_text_denser_than_its_first_room) {
    std::string text;
    std::vector<std::string> words;
    for (char a = 'a'; a <= 'z'; ++a) {
        text += std::string("o") + a + " o " + a;
        for (char b = 'a'; b <= 'z'; ++b) {
            words.push_back(std::string(1, a) + b);
            text += " " + words.back();
        }
        text += "\n";
    }
    std::string why;
    auto t = pronunciation_table::parse(text, why);
    ASSERT_TRUE(t) << why;
    EXPECT_EQ(t->size(), words.size());
    for (const std::string& w : words) {
        const auto k = t->keys(w);
        ASSERT_TRUE(k.keys) << w;
        EXPECT_EQ(k.keys->suffix, w.substr(0, 1)) << w;
    }
    EXPECT_FALSE(t->keys("zzz").keys);
}

// Read for the words of a list only, the table knows those of them that it holds, with
// their own lines' keys; it still refuses a text not of its form, and a wanted word twice.
TEST(pronunciation_table, read_for_some_words_knows_just_those) {
    const std::string text = "ayt ay t eight great late\now ow - cow how\nee ee - bee great\n";
    word_set wanted;
    for (const char* w : {"late", "cow", "moon", "great"}) wanted.insert(wanted.place(w), w);
    std::string why;
    auto t = pronunciation_table::parse(text, why, wanted);
    ASSERT_FALSE(t) << "great is on two lines";
    EXPECT_EQ(why, "3: \"great\" again");
    const std::string once = "ayt ay t eight great late\now ow - cow how\nee ee - bee eight\n";
    t = pronunciation_table::parse(once, why, wanted);
    ASSERT_TRUE(t) << why; // eight twice, but not wanted
    EXPECT_EQ(t->size(), 3u);
    const auto late = t->keys("late");
    ASSERT_TRUE(late.keys);
    EXPECT_EQ(late.keys->rime, "ayt");
    const auto cow = t->keys("cow");
    ASSERT_TRUE(cow.keys);
    EXPECT_EQ(cow.keys->rime, "ow");
    for (const char* w : {"moon", "how", "eight"}) {
        EXPECT_FALSE(t->keys(w).keys) << w;
        EXPECT_TRUE(t->keys(w).unknown) << w;
    }
    EXPECT_FALSE(pronunciation_table::parse("ayt ay t late\now ow cow\n", why, wanted));
    EXPECT_EQ(why, "2: not RIME ASSONANCE SUFFIX WORD...");
}

TEST(pronunciation_table, refuses_a_text_not_of_its_form_naming_the_line) {
    const std::string long_word = std::string(256, 'a');
    const std::string long_word_table = "ayt ay t great\nayt ay t " + long_word + "\n";
    const std::string long_word_why = "2: \"" + long_word + "\" is longer than 255 letters";
    const std::string long_key_table = "ayt ay t great\n" + long_word + " ay t late\n";
    const struct {
        const char *text, *why;
    } cases[] = {
        {"ayt ay t great\now ow - cow", "2: the last line has no line end"},
        {"ayt ay t great\nayt ay t\n", "2: not RIME ASSONANCE SUFFIX WORD..."},
        {"ayt ay great\n", "1: not RIME ASSONANCE SUFFIX WORD..."},
        {"ayt  ay t great\n", "1: not RIME ASSONANCE SUFFIX WORD..."},
        {"ayt ay t great\noh oh - great\n", "2: \"great\" again"},
        {"ayt ay t Great\n", "1: \"Great\" is not a word of the letters a to z"},
        {long_word_table.c_str(), long_word_why.c_str()},
        {long_key_table.c_str(), "2: a key longer than 255 letters"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(pronunciation_table::parse(c.text, why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

TEST(pronunciation_table, bundled_one_is_compact) {
    EXPECT_LT(std::filesystem::file_size(table_path), 1u << 20);
    std::string why;
    auto t = pronunciation_table::parse(read_file(table_path), why);
    ASSERT_TRUE(t) << why;
    EXPECT_GT(t->size(), 10000u);
}

// The bundled sound database's words, in another order, with words the table does not know
// among them: the data file made is the bundled one byte for byte, less the second sounds
// of the words said in several ways (a word of a list is keyed once, by the sound that the
// table gives it), and those words are named on standard error with their lines.
TEST(builder_by_sound, keys_the_bundled_words_as_the_sound_database_has_them) {
    std::map<std::string, std::string> rime_of; // word -> its rime in the table
    std::istringstream table(read_file(table_path));
    for (std::string l; std::getline(table, l);) {
        std::istringstream fields(l);
        std::string rime, asson, suffix;
        fields >> rime >> asson >> suffix;
        for (std::string w; fields >> w;) rime_of[w] = rime;
    }
    std::string sound, list = "Tire\nxyzzy\n";
    std::istringstream lines(read_file(std::string(TEST_SRC_DIR) + "/data/sound/KELVORA.DAT"));
    for (std::string l; std::getline(lines, l);) {
        const std::string word = l.substr(0, l.find(' ')), rime = l.substr(16, 6);
        if (rime.substr(0, rime.find(' ')) != rime_of[word]) continue;
        sound += l + "\n";
        list.insert(0, word + "\n");
    }
    list += "antidisestablishment\n";
    temp_dir d;
    d.write("words", list);
    run_result r = run_builder({"--from-words", "words", "--by-sound"}, d.str());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(d.read("KELVORA.DAT") == sound);
    const std::size_t n = std::count(list.begin(), list.end(), '\n');
    const std::string unknown =
        ": not in the pronunciation table of one-syllable words; left out\n";
    EXPECT_EQ(r.err, "tindral-index: words:" + std::to_string(n - 2) + ": \"tire\"" + unknown +
                         "tindral-index: words:" + std::to_string(n - 1) + ": \"xyzzy\"" + unknown +
                         "tindral-index: words:" + std::to_string(n) +
                         ": \"antidisestablishment\"" + unknown);
}

TEST(builder_by_sound, is_for_a_word_list_only) {
    temp_dir d;
    run_result r = run_builder({"--by-sound"}, d.str());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--by-sound keys a word list"), std::string::npos) << r.err;
}

// A word said with a rime too long for its column is left out by sound, and the reason
// says so; with every bad word left out, so is one that cannot be written at all.
TEST(pronunciation_table, a_word_whose_keys_do_not_fit_is_left_out_for_that) {
    std::string why;
    auto t = pronunciation_table::parse(
        "at a t abcdefghijklm cat\nengkths e kths lengths strengths\n", why);
    ASSERT_TRUE(t) << why;
    const keying by_table = [&](std::string_view w) { return t->keys(w); };
    const std::string list = "strengths\ncat\nfire\nabcdefghijklm\n";
    word_list_data by_sound = data_from_words(list, by_table, unwritable::leave_out_too_long);
    ASSERT_EQ(by_sound.left_out.size(), 2u);
    EXPECT_EQ(by_sound.left_out[0].line, 1u);
    EXPECT_EQ(by_sound.left_out[0].reason,
              "\"strengths\": its rime \"engkths\" is longer than the 6 columns of its field; "
              "left out");
    EXPECT_EQ(by_sound.left_out[1].reason,
              "\"fire\": not in the pronunciation table of one-syllable words; left out");
    ASSERT_EQ(by_sound.refused.size(), 1u); // not for its keys: the list is refused
    EXPECT_EQ(by_sound.refused[0].line, 4u);

    word_list_data skipping = data_from_words(list, by_table, unwritable::leave_out);
    EXPECT_TRUE(skipping.refused.empty());
    EXPECT_EQ(skipping.left_out.size(), 3u);
    EXPECT_EQ(skipping.words, 1u);
}
