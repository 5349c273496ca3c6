// tindral-query --match, --inside and the balance, as a process on the bundled sound database
// (its words have counts and lengths in the tables beside the built program) and on small
// databases that a test writes.
#include "query_process.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

#include "tindral/format/data_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using query_test::result;
using query_test::run_program;
using test_support::temp_dir;

using row = std::vector<std::string>;

// Splits at every comma and knows no quoting, so it suits only output whose fields hold no comma
// themselves. The header comes back as row 0.
std::vector<row> csv_rows(const std::string& text) {
    std::vector<row> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        row r;
        std::istringstream fields(line);
        for (std::string f; std::getline(fields, f, ',');) r.push_back(f);
        // getline gives no field after a last comma, so "a,b," would end as two fields. The empty
        // third one is added here, to keep the column numbers valid for a row whose last value is
        // missing.
        if (!line.empty() && line.back() == ',') r.emplace_back();
        rows.push_back(r);
    }
    return rows;
}

// Runs in the folder of the calling test, so a relative file name among the arguments lands there.
result query(const std::vector<std::string>& args, const temp_dir& cwd) {
    return run_program("tindral-query", args, cwd.str());
}

// The columns of the matched rows.
enum {
    // The order is that of the CSV header with --match, which the first test below checks. Without
    // --match there is no partner column, and every column after set stands one place further
    // left.
    set_col,
    partner_col,
    word_col,
    asson_col,
    rime_col,
    suffix_col,
    freq_col,
    zipf_col,
    letters_col
};

TEST(query_match, partners_are_within_tolerance_once_each_and_the_balance_is_theirs) {
    temp_dir here{"tq"};
    std::set<std::string> outputs;
    for (const char* seed : {"1", "2", "3"}) {
        SCOPED_TRACE(seed);
        // Twelve targets come from the rime iet as set 0, and --sets 3 adds three partner sets of
        // twelve: 48 rows and a header. Only zipf is given a tolerance; letters is expected to
        // match exactly.
        const std::vector<std::string> args = {
            "--db",        "sound",    "--random",  "12",
            "--sets",      "3",        "--match",   "zipf,letters",
            "--tolerance", "zipf=0.5", "--seed",    seed,
            "--format",    "csv",      "--balance", here.file("balance.csv"),
            "rime",        "iet"};
        const result r = query(args, here);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(query(args, here).out, r.out) << "the same seed, the same sets";
        outputs.insert(r.out);
        const std::vector<row> rows = csv_rows(r.out);
        ASSERT_EQ(rows.size(), 1u + 4 * 12);
        EXPECT_EQ(rows[0], (row{"set", "partner", "word", "assonance", "rime", "suffix", "freq",
                                "zipf", "letters", "phonemes", "syllables"}));
        // Holds pointers into rows, which is const and outlives the map. The rows of set 0 have to
        // come before those of their partners, or the lookup of a partner's target below fails.
        std::map<std::string, const row*> targets;
        std::set<std::string> words;
        std::map<std::pair<std::string, std::string>, std::vector<double>> values;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const row& w = rows[i];
            // One set of words serves all four sets, so a word may be neither a target and a
            // partner nor a partner twice.
            EXPECT_TRUE(words.insert(w[word_col]).second) << "twice: " << w[word_col];
            values[{w[set_col], "zipf"}].push_back(std::stod(w[zipf_col]));
            values[{w[set_col], "letters"}].push_back(std::stod(w[letters_col]));
            if (w[set_col] == "0") {
                EXPECT_EQ(w[rime_col], "iet");
                EXPECT_EQ(w[partner_col], "");
                targets[w[word_col]] = &w;
                continue;
            }
            // Without --inside the partners come from outside the key, so none may have the
            // targets' rime.
            EXPECT_NE(w[rime_col], "iet") << w[word_col];
            ASSERT_TRUE(targets.count(w[partner_col])) << w[partner_col];
            const row& t = *targets[w[partner_col]];
            // Both figures are rounded to 3 decimals, each off by up to 0.0005, so their
            // difference may be off by 0.001. The 0.0015 covers that and the error of the
            // floating-point sum.
            EXPECT_LE(std::fabs(std::stod(w[zipf_col]) - std::stod(t[zipf_col])), 0.5 + 0.0015);
            EXPECT_EQ(w[letters_col], t[letters_col]);
        }
        // The balance file against the figures of the rows (given at 3 decimals).
        const std::vector<row> balance = csv_rows(here.read("balance.csv"));
        ASSERT_EQ(balance.size(), 1u + 4 * 2);
        EXPECT_EQ(balance[0], (row{"set", "variable", "n", "mean", "sd", "min", "max", "smd"}));
        std::map<std::string, std::map<std::string, std::pair<double, double>>> stats;
        for (std::size_t i = 1; i < balance.size(); ++i) {
            const row& b = balance[i];
            // A set or variable that no row had would give an empty list here, and the comparison
            // of its size with n stops the test before anything is divided by it.
            const std::vector<double>& v = values[{b[0], b[1]}];
            ASSERT_EQ(std::to_string(v.size()), b[2]);
            double sum = 0, ss = 0;
            for (double x : v) sum += x;
            const double n = static_cast<double>(v.size());
            const double mean = sum / n;
            for (double x : v) ss += (x - mean) * (x - mean);
            // The sample deviation, over n - 1, which is 11 for these sets.
            const double sd = std::sqrt(ss / (n - 1));
            // The mean of rounded values may be off by 0.0005 and the printed mean by as much
            // again; 0.002 leaves room for both.
            EXPECT_NEAR(std::stod(b[3]), mean, 0.002) << b[0] << b[1];
            EXPECT_NEAR(std::stod(b[4]), sd, 0.002) << b[0] << b[1];
            stats[b[1]][b[0]] = {mean, sd};
        }
        // Each row's smd is its largest difference from another set in pooled sds.
        for (std::size_t i = 1; i < balance.size(); ++i) {
            const row& b = balance[i];
            double most = 0;
            const auto [m1, s1] = stats[b[1]][b[0]];
            for (const auto& [set, ms] : stats[b[1]]) {
                if (set == b[0]) continue;
                // The plain average of the two variances is the pooled one only because all sets
                // have twelve words. With sds 0.4 and 0.3 it gives the root of 0.125, about 0.354,
                // so means 0.1 apart differ by about 0.28.
                const double pooled = std::sqrt((s1 * s1 + ms.second * ms.second) / 2);
                // Where neither set has any spread the division would be by 0, so that pair adds
                // nothing.
                if (pooled > 0) most = std::max(most, std::fabs(m1 - ms.first) / pooled);
            }
            EXPECT_NEAR(std::stod(b[7]), most, 0.01) << b[0] << b[1];
            // Each partner has exactly its target's letters, so the means of all sets are equal
            // and the figure is 0 whatever the seed draws.
            if (b[1] == "letters") {
                EXPECT_EQ(b[7], "0.000");
            }
        }
    }
    EXPECT_EQ(outputs.size(), 3u) << "another seed, other sets";
}

TEST(query_match, text_and_json_end_with_the_balance) {
    temp_dir here{"tq"};
    const std::vector<std::string> args = {"--db", "sound",   "--random", "4",      "--sets",
                                           "2",    "--match", "zipf",     "--seed", "9"};
    const result text = query(
        [&] {
            // The key goes last, after the options, so each format gets a copy of the common
            // arguments with its own ending.
            auto a = args;
            a.insert(a.end(), {"rime", "iet"});
            return a;
        }(),
        here);
    ASSERT_EQ(text.status, 0) << text.err;
    std::vector<std::string> lines;
    std::istringstream in(text.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // 4 words a set, each set and the balance after a blank line: its heading, a row a set,
    // the largest difference.
    ASSERT_EQ(lines.size(), 3 * 5 + 2 + 3 + 1u);
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[15], "balance:");
    EXPECT_EQ(lines[16].substr(0, 12), "set  variabl");
    // The first 43 characters end just before the number, which depends on the draw.
    EXPECT_EQ(lines.back().substr(0, 43), "largest standardised mean difference: zipf ");
    auto a = args;
    a.insert(a.end(), {"--format", "json", "rime", "iet"});
    const result json = query(a, here);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto last = json.out.rfind("\n {\"balance\": [");
    ASSERT_NE(last, std::string::npos) << json.out;
    // A search from either end must reach the same place, so the figure may not be repeated for
    // each set.
    EXPECT_EQ(json.out.find("\"largest_smd\": {\"zipf\": "), json.out.rfind("\"largest_smd\""));
    EXPECT_EQ(json.out.substr(json.out.size() - 5), "}}\n]\n");
    // A partner names its target as a string; a target has null, where the CSV has an empty field.
    EXPECT_NE(json.out.find("{\"set\": 1, \"partner\": \""), std::string::npos);
    EXPECT_NE(json.out.find("{\"set\": 0, \"partner\": null, "), std::string::npos);
}

// A database of a few words; all of one rime, and a few others.
class query_match_small : public testing::Test {
  protected:
    void SetUp() override {
        const char* const words[][4] = {{"bite", "ie", "iet", "t"},
                                        {"light", "ie", "iet", "t"},
                                        {"boss", "o", "os", "s"},
                                        {"pause", "o", "oz", "z"},
                                        {"sauce", "o", "os", "s"}};
        std::string data;
        for (const auto& w : words)
            data += tindral::format::data_line(w[0], w[1], w[2], w[3]) + "\r\n";
        db.write("KELVORA.DAT", data);
        // The queries need the indexes, so they are built once the data file is written. A failed
        // assertion in SetUp keeps the test body from running.
        ASSERT_EQ(run_program("tindral-index", {db.str()}, db.str()).status, 0);
    }
    result ask(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--data", db.str()});
        return query(args, db);
    }
    temp_dir db{"tq"};
};

TEST_F(query_match_small, too_few_partners_is_refused_with_the_words_that_lack_them) {
    // bite has one word of four letters to take, light two of five.
    const result one = ask({"--random", "all", "--match", "letters", "--seed", "4", "rime", "iet"});
    EXPECT_EQ(one.status, 0) << one.err;
    const result two = ask({"--random", "all", "--sets", "2", "--match", "letters", "rime", "iet"});
    EXPECT_EQ(two.status, 2);
    EXPECT_EQ(two.out, "");
    // Two sets need 2 partners for each of 2 words, 4 in all. light gets pause and sauce, but boss
    // is the only word of four letters for bite. No seed is given, as every draw ends with this
    // count.
    EXPECT_EQ(two.err, "tindral-query: --match found 3 of the 4 partners within the tolerance; "
                       "1 of the 2 words found too few: bite (1 of 2)\n");
    const result three = ask({"--random", "3", "--match", "letters", "rime", "iet"});
    EXPECT_EQ(three.status, 2);
    EXPECT_EQ(three.err, "tindral-query: --random 3 is 3 words, more than the 2 of the key\n");
}

TEST(query_match, inside_draws_every_set_from_the_key) {
    temp_dir here{"tq"};
    for (const bool matched : {false, true}) {
        std::vector<std::string> args = {"--db", "sound",  "--inside", "--random", "5",  "--sets",
                                         "3",    "--seed", "11",       "--format", "csv"};
        if (matched) args.insert(args.end(), {"--match", "letters", "--tolerance", "letters=1"});
        args.insert(args.end(), {"rime", "iet"});
        const result r = query(args, here);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<row> rows = csv_rows(r.out);
        // Moves one column left without --match, where the partner column is absent.
        const std::size_t rime = matched ? rime_col : rime_col - 1;
        const std::size_t word = matched ? word_col : word_col - 1;
        // With --match the targets are a set of their own beside the three of partners, 20 rows;
        // without it --sets counts all the sets, 15 rows.
        ASSERT_EQ(rows.size(), 1u + (matched ? 4 : 3) * 5);
        std::set<std::string> words;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            // Targets and partners alike have to be of the key, the opposite of the draw without
            // --inside.
            EXPECT_EQ(rows[i][rime], "iet") << rows[i][word];
            EXPECT_TRUE(words.insert(rows[i][word]).second) << rows[i][word];
        }
    }
    const result r =
        query({"--db", "sound", "--inside", "--random", "30", "--sets", "3", "rime", "iet"}, here);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tindral-query: --random 30 --sets 3 is 90 words, more than the 34 of the "
                     "rime iet\n");
}

// The error is the first line of stderr without the program's name in front and without its
// newline.
struct usage_case {
    const char* what;
    std::vector<std::string> args;
    const char* error;
};

class query_match_usage : public testing::TestWithParam<usage_case> {};

TEST_P(query_match_usage, is_refused_with_its_reason) {
    const usage_case& c = GetParam();
    temp_dir here{"tq"};
    std::vector<std::string> args = {"--db", "sound"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const result r = query(args, here);
    EXPECT_EQ(r.status, 2);
    // Only the first line is compared, so more text may follow it. With no newline at all, find
    // gives npos and substr takes the whole message.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("tindral-query: ") + c.error);
    EXPECT_EQ(r.out, "");
}

// Each case is otherwise a complete command, so that the one mistake decides the message.
// "zipf=-1" has the form NAME=NUMBER and fails on its value, while a bare "zipf" fails on the
// form; freq is a column of the output but no variable to match on.
INSTANTIATE_TEST_SUITE_P(
    options, query_match_usage,
    testing::Values(
        usage_case{"match without a key",
                   {"--random", "5", "--match", "zipf"},
                   "--match needs --random N KIND KEY"},
        usage_case{"match of an unknown variable",
                   {"--random", "5", "--match", "zipf,freq", "rime", "iet"},
                   "--match takes zipf, letters, phonemes or syllables: 'freq'"},
        usage_case{"match of a variable twice",
                   {"--random", "5", "--match", "zipf,zipf", "rime", "iet"},
                   "--match names zipf twice"},
        usage_case{"tolerance without match",
                   {"--random", "5", "--tolerance", "zipf=1", "rime", "iet"},
                   "--tolerance needs --match"},
        usage_case{"tolerance of a variable not matched",
                   {"--random", "5", "--match", "zipf", "--tolerance", "letters=1", "rime", "iet"},
                   "--tolerance gives letters, which --match does not name"},
        usage_case{"negative tolerance",
                   {"--random", "5", "--match", "zipf", "--tolerance", "zipf=-1", "rime", "iet"},
                   "--tolerance needs a number of 0 or more: 'zipf=-1'"},
        usage_case{"tolerance without a number",
                   {"--random", "5", "--match", "zipf", "--tolerance", "zipf", "rime", "iet"},
                   "--tolerance takes NAME=NUMBER of zipf, letters, phonemes or syllables: "
                   "'zipf'"},
        usage_case{"inside and outside",
                   {"--random", "5", "--inside", "--outside", "rime", "iet"},
                   "--inside and --outside draw from two places"},
        usage_case{"inside without a key",
                   {"--random", "5", "--inside"},
                   "--inside needs --random N KIND KEY"},
        usage_case{"balance without match",
                   {"--random", "5", "--balance", "b.csv", "rime", "iet"},
                   "--balance needs --match"},
        usage_case{"random all without a key", {"--random", "all"}, "--random all needs KIND KEY"}),
    test_support::named_by(&usage_case::what));

} // namespace
