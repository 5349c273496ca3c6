// What tindral-index writes is what tindral reads: its files pass tindral's own start-up
// (the freshness check included) and loading, and yield, for every key, exactly the words of
// the data file that have that key.
#include "builder_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <regex>

using namespace tools_test;

namespace {

// For each kind, key -> words and the keys in the order of their first word, from the data
// file's columns.
void expected_from_columns(const std::string& data, key_words (&want)[3],
                           std::vector<std::string> (&keys)[3]) {
    std::string text = data.substr(0, data.find('\x1a'));
    int word = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t lf = text.find('\n', pos);
        std::string l = text.substr(pos, lf == std::string::npos ? lf : lf - pos);
        pos = lf == std::string::npos ? text.size() : lf + 1;
        if (!l.empty() && l.back() == '\r' && lf != std::string::npos) l.pop_back();
        l.resize(25, ' ');
        ++word;
        struct column {
            int kind;
            std::size_t from, width;
        } const columns[] = {{0, 16, 6}, {1, 12, 4}, {2, 22, 3}};
        for (const column& c : columns) {
            std::string key = l.substr(c.from, c.width);
            key.resize(6, ' ');
            for (char& ch : key)
                if (ch >= 'A' && ch <= 'Z') ch = char(ch + 32);
            if (!want[c.kind].count(key)) keys[c.kind].push_back(key);
            want[c.kind][key].push_back(word);
        }
    }
}

std::string line(std::string w, std::string a, std::string r, const std::string& s) {
    w.resize(12, ' ');
    a.resize(4, ' ');
    r.resize(6, ' ');
    return w + a + r + s;
}

} // namespace

TEST(loader_round_trip, every_key_yields_exactly_its_words) {
    std::string big;
    for (int i = 0; i < 6000; ++i) {
        static const char* const assons[] = {"a", "ee", "OU", "", "y"};
        std::string rime = i % 97 == 0 ? "" : std::to_string(i * 7919 % 613);
        std::string suffix = i % 11 == 0 ? "" : (i % 3 ? "st" : "ND");
        big +=
            line(std::to_string(i).insert(0, 1, 'w'), assons[i * 5 / 6000], rime, suffix) + "\r\n";
    }
    struct case_ {
        const char* name;
        std::string data;
    } cases[] = {
        {"empty file", ""},
        {"only a Ctrl-Z", "\x1a"},
        {"one word", line("one", "o", "one", "n") + "\r\n"},
        {"zero keys only", "x\r\ny\r\nz   \r\n"},
        {"upper-case keys", line("Rain", "AI", "AIN", "N") + "\r\n" +
                                line("rain", "ai", "ain", "n") + "\r\n" +
                                line("RAN", "A", "An", "n") + "\r\n"},
        {"LF line ends, a Ctrl-Z, a last line without line end",
         line("a", "a", "a", "") + "\n" + line("b", "a", "ab", "b") + "\n" +
             line("c", "e", "ec", "c") + "\x1a" + "rest"},
        {"6000 words", big},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir d;
        d.write("KELVORA.DAT", c.data);
        run_result r = run_builder({}, d.path());
        ASSERT_EQ(r.status, 0) << r.err;
        loaded got = load_with_tindral(d.path());
        key_words want[3];
        std::vector<std::string> keys[3];
        expected_from_columns(c.data, want, keys);
        int words = 0;
        for (const auto& [key, list] : want[0]) words += int(list.size());
        EXPECT_EQ(got.word_count, words);
        const char* names[] = {"rime", "asson", "suffix"};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(got.by_kind[k], want[k]) << names[k];
            EXPECT_EQ(got.keys[k], keys[k]) << names[k];
        }
    }
}

// Random data that the builder accepts: words and keys of letters in either case, of every
// length their columns take (a blank column is the zero key), CR LF or LF, grouped by
// assonance. Whatever the builder writes, tindral loads the same tables as the columns say.
TEST(loader_round_trip, random_data_loads_as_its_columns_say) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 gen(seed);
        auto pick = [&](int n) { return int(gen() % unsigned(n)); };
        auto letters = [&](int most) {
            std::string out(std::size_t(pick(most + 1)), 'a');
            for (char& c : out) c = "abAB\x82z"[pick(6)];
            return out;
        };
        const int groups = 1 + pick(12);
        std::string data;
        const bool crlf = pick(2);
        for (int g = 0; g < groups; ++g) {
            // One key per group, each line of it in its own mix of cases.
            const std::string asson = letters(4);
            const int lines = 1 + pick(seed % 3 == 0 ? 480 : 30);
            for (int l = 0; l < lines; ++l) {
                std::string a = asson;
                for (char& c : a)
                    if (pick(2) && c >= 'a' && c <= 'z') c = char(c - 32);
                std::string word = letters(11).insert(0, 1, 'w');
                data += line(word, a, letters(6), letters(3)) + (crlf ? "\r\n" : "\n");
            }
        }
        temp_dir d;
        d.write("KELVORA.DAT", data);
        run_result r = run_builder({"--regroup"}, d.str());
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string grouped = d.read("KELVORA.DAT");
        loaded got = load_with_tindral(d.str());
        key_words want[3];
        std::vector<std::string> keys[3];
        expected_from_columns(grouped, want, keys);
        int words = 0;
        for (const auto& [key, list] : want[0]) words += int(list.size());
        EXPECT_EQ(got.word_count, words);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(got.by_kind[k], want[k]) << k;
            EXPECT_EQ(got.keys[k], keys[k]) << k;
        }
    }
}

// The prepared sample starts without a question and loads whole: what make run needs. Its
// figures are those that data/README.md gives.
TEST(loader_round_trip, sample_database_loads_without_a_question) {
    std::string dir = std::string(TEST_BIN_DIR) + "/sample";
    loaded got = load_with_tindral(dir);
    const std::string readme =
        test_support::read_file(std::string(TEST_SRC_DIR) + "/data/README.md");
    std::smatch words, keys, zero;
    ASSERT_TRUE(
        std::regex_search(readme, words, std::regex(R"(`: ([0-9,]+) common one-syllable)")));
    ASSERT_TRUE(std::regex_search(
        readme, keys,
        std::regex(R"(The sample has (\d+) assonance, ([0-9,]+) rime and (\d+) suffix keys)")));
    ASSERT_TRUE(std::regex_search(readme, zero, std::regex(R"(has the (\d+) words that end in)")));
    const auto number = [](std::string digits) {
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        return std::stoul(digits);
    };
    EXPECT_EQ(static_cast<std::size_t>(got.word_count), number(words[1]));
    EXPECT_EQ(got.by_kind[1].size(), number(keys[1]));
    EXPECT_EQ(got.by_kind[0].size(), number(keys[2]));
    EXPECT_EQ(got.by_kind[2].size(), number(keys[3]));
    std::size_t zero_suffix = 0;
    for (const auto& [key, list] : got.by_kind[2])
        if (key.find_first_not_of(' ') == std::string::npos) zero_suffix = list.size();
    EXPECT_EQ(zero_suffix, number(zero[1]));
    EXPECT_NE(
        got.row6.find("Reading input files: " + std::to_string(got.word_count) + " Words......"),
        std::string::npos)
        << got.row6;
}
