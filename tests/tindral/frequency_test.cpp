// The frequency norm's table: the two scales, and the lookup by halving over a table's text.
#include "tindral/words/frequency.h"
#include "tindral/words/phonemes.h"
#include "tindral/words/word_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tindral::frequency_table;

TEST(frequency, scales_follow_the_corpus_size) {
    // 51 counts in a corpus of 51 million words are one a million.
    EXPECT_DOUBLE_EQ(tindral::per_million(51), 1.0);
    EXPECT_DOUBLE_EQ(tindral::per_million(0), 0.0);
    // Zipf: log10((count + 1) per billion of corpus words plus types).
    const double billions = (51'000'000.0 + 74'286.0) / 1e9;
    EXPECT_NEAR(tindral::zipf_of(0), std::log10(1 / billions), 1e-12);
    EXPECT_NEAR(tindral::zipf_of(0), 1.29180, 1e-5);
    EXPECT_NEAR(tindral::zipf_of(50'999), std::log10(51'000 / billions), 1e-12);
    EXPECT_NEAR(tindral::zipf_of(50'999), 5.99937, 1e-5);
}

TEST(frequency, lookup_finds_every_line_and_nothing_between) {
    const std::vector<std::pair<std::string, std::uint32_t>> lines = {
        {"a", 9},   {"an", 12},   {"ant", 3},   {"be", 4000000000U},
        {"bee", 1}, {"don't", 5}, {"zebra", 77}};
    std::string text;
    for (const auto& [w, n] : lines) text += w + " " + std::to_string(n) + "\n";
    for (const std::string& t :
         {text, text.substr(0, text.size() - 1)}) { // with and without last LF
        const frequency_table table(t);
        for (const auto& [w, n] : lines) EXPECT_EQ(table.count(w), n) << w;
        for (const char* absent : {"", "A ", "aa", "0", "am", "b", "bees", "c", "zebras", "zz"})
            EXPECT_EQ(table.count(absent), 0U) << absent;
        EXPECT_EQ(table.count("ZEBRA"), 77U);
        EXPECT_EQ(table.count("An"), 12U);
    }
    EXPECT_EQ(frequency_table().count("a"), 0U);
    EXPECT_DOUBLE_EQ(frequency_table("be 102\n").freq("be"), 2.0);
}

TEST(frequency, lines_that_are_no_entry_count_nothing) {
    const frequency_table table("a 1\nb\nc 12x\nd 99999999999\ne 5\n");
    EXPECT_EQ(table.count("a"), 1U);
    EXPECT_EQ(table.count("b"), 0U);
    EXPECT_EQ(table.count("c"), 0U);
    EXPECT_EQ(table.count("d"), 0U);
    EXPECT_EQ(table.count("e"), 5U);
    EXPECT_EQ(table.count(std::string(65, 'a')), 0U);
}

// The bundled table: sorted, every line found by halving with its own count, and the norm
// telling common words from rare ones.
TEST(frequency, bundled_table_is_sorted_and_every_word_found) {
    const std::string path = std::string(TEST_SRC_DIR) + "/data/FREQUENCY.TXT";
    const auto table = tindral::read_frequency_table(path);
    ASSERT_TRUE(table.has_value()) << path;
    std::ifstream in(path);
    std::string line, previous;
    int words = 0;
    while (std::getline(in, line)) {
        const auto blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        const std::string word = line.substr(0, blank);
        ASSERT_LT(previous, word);
        ASSERT_EQ(table->count(word), std::stoul(line.substr(blank + 1))) << word;
        previous = word;
        ++words;
    }
    EXPECT_GT(words, 40'000);
    EXPECT_GT(table->count("i"), 2'000'000U);
    EXPECT_GT(table->zipf("night"), table->zipf("kite") + 2);
    EXPECT_EQ(table->count("xylyl"), 0U);
    EXPECT_FALSE(tindral::read_frequency_table(path + ".none").has_value());
}

} // namespace

namespace {

TEST(phonemes, lengths_of_the_table_and_of_no_word) {
    const tindral::phoneme_table table("a 1 1\nfire 3 1\nhmm 2 0\nx 0 0\ny 2\nz 1 1 1\n");
    const auto fire = table.of("FIRE");
    ASSERT_TRUE(fire.has_value());
    EXPECT_EQ(fire->phonemes, 3);
    EXPECT_EQ(fire->syllables, 1);
    EXPECT_EQ(table.of("hmm")->syllables, 0);
    for (const char* none : {"b", "x", "y", "z", ""}) EXPECT_FALSE(table.of(none)) << none;
    const auto bundled =
        tindral::read_phoneme_table(std::string(TEST_SRC_DIR) + "/data/PHONEMES.TXT");
    ASSERT_TRUE(bundled.has_value());
    // One-syllable words by the sound that keys them, others by their first.
    EXPECT_EQ(bundled->of("strength")->phonemes, 7);
    EXPECT_EQ(bundled->of("fire")->syllables, 1);
    EXPECT_EQ(bundled->of("together")->syllables, 3);
}

} // namespace

namespace {

// One pass for many words: the same answers as halving for each, in memory and from the
// file a block at a time (a table of many blocks, words on both sides of every cut).
TEST(word_lines, a_pass_over_sorted_words_finds_what_halving_finds) {
    const std::string path = std::string(TEST_SRC_DIR) + "/data/FREQUENCY.TXT";
    const auto table = tindral::read_frequency_table(path);
    ASSERT_TRUE(table.has_value());
    std::vector<std::string> words;
    std::istringstream lines(table->text());
    int n = 0;
    for (std::string line; std::getline(lines, line); ++n) {
        const std::string w = line.substr(0, line.find(' '));
        if (n % 3 == 0) words.push_back(w);
        if (n % 5 == 0) words.push_back(w + "q"); // absent, between two lines
        if (n % 97 == 0) words.push_back(w);      // twice
    }
    words.insert(words.end(), {"", "0", "zzzzzz", "a"});
    std::sort(words.begin(), words.end());
    const std::vector<std::string_view> keys(words.begin(), words.end());
    for (const bool from_file : {false, true}) {
        SCOPED_TRACE(from_file);
        std::vector<std::uint32_t> got(keys.size(), 7);
        std::size_t calls = 0;
        const auto found = [&](std::size_t i, std::optional<std::string_view> fields) {
            EXPECT_EQ(i, calls++);
            got[i] = fields ? tindral::table_number(*fields, UINT32_MAX).value_or(99) : 0;
        };
        if (from_file)
            ASSERT_TRUE(tindral::find_sorted_lines_in_file(path, keys, found));
        else
            tindral::find_sorted_lines(table->text(), keys, found);
        ASSERT_EQ(calls, keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            ASSERT_EQ(got[i], keys[i].empty() ? 0U : table->count(keys[i])) << keys[i];
    }
    // A last line without its line end, and a file that is not there.
    std::vector<std::string_view> two = {"b", "c"};
    std::vector<bool> seen;
    tindral::find_sorted_lines("a 1\nc 3", two,
                               [&](std::size_t, std::optional<std::string_view> f) {
                                   seen.push_back(f.has_value() && *f == "3");
                               });
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_FALSE(tindral::find_sorted_lines_in_file(path + ".none", two, [](auto, auto) {}));
}

} // namespace
