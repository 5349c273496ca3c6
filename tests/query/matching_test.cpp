// Matched sets in process: the partners drawn within tolerance, the completion that a draw of
// one target at a time needs, the shortfall that no choice avoids, and the balance figures.
#include "query/balance.h"
#include "query/matching.h"
#include "support/temp_dir.h"
#include "tindral/words/load.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using query::measure;
using query::tolerance;

// Words with counts and lengths in sounds of their own: word_data, and the tables beside it.
class matching : public testing::Test {
  protected:
    // words: "word count phonemes" (count and phonemes may be "-", none).
    void use(const std::vector<std::vector<std::string>>& words) {
        data.word_table.assign(words.size() + 1, {});
        data.word_count = static_cast<int>(words.size());
        std::vector<std::vector<std::string>> sorted = words;
        std::sort(sorted.begin(), sorted.end());
        std::string counts, lengths;
        for (const auto& w : sorted) {
            if (w[1] != "-") counts += w[0] + " " + w[1] + "\n";
            if (w[2] != "-") lengths += w[0] + " " + w[2] + " 1\n";
        }
        for (std::size_t i = 0; i < words.size(); ++i)
            tindral::split_line(words[i][0], data.word_table[i + 1]);
        dir.write("FREQUENCY.TXT", counts);
        dir.write("PHONEMES.TXT", lengths);
        source.emplace(data, dir.file("FREQUENCY.TXT"), dir.file("PHONEMES.TXT"));
    }

    query::matched_sets run(const std::vector<int>& targets, const std::vector<int>& pool,
                            const std::vector<tolerance>& on, int k, std::uint64_t seed) {
        std::mt19937_64 rng(seed);
        return query::match(targets, pool, on, k, *source, rng);
    }

    test_support::temp_dir dir{"tm"};
    tindral::word_data data;
    std::optional<query::measure_source> source;
};

TEST_F(matching, partners_are_within_tolerance_distinct_and_reproducible) {
    // Targets 1-3; a pool of 12 words for each length, counts from 0.5 to 1.6 times theirs
    // (zipf -0.3 to +0.2), and 12 of each length far from every target.
    std::vector<std::vector<std::string>> words = {
        {"cat", "5000", "3"}, {"stop", "500", "4"}, {"bread", "50", "5"}};
    std::vector<int> pool;
    for (int i = 0; i < 72; ++i) {
        const int letters = 3 + i % 3, step = i / 3 % 12;
        const double base = i % 3 == 0 ? 5000 : i % 3 == 1 ? 500 : 50;
        const double count = i < 36 ? base * (0.5 + 0.1 * step) : base * 40;
        const std::string w = std::string(static_cast<std::size_t>(letters - 1), 'q') +
                              char('a' + i / 3 % 12) + (i < 36 ? "" : "z");
        words.push_back({w, std::to_string(static_cast<long>(count)), std::to_string(letters)});
        pool.push_back(4 + i);
    }
    use(words);
    const std::vector<tolerance> on = {{measure::zipf, 0.3}, {measure::letters, 0}};
    std::set<std::vector<std::vector<int>>> drawn;
    for (std::uint64_t seed = 0; seed < 30; ++seed) {
        const auto m = run({1, 2, 3}, pool, on, 2, seed);
        ASSERT_TRUE(m.short_of.empty()) << seed;
        EXPECT_EQ(m.found, 6);
        std::set<int> used = {1, 2, 3};
        for (const auto& set : m.partners)
            for (std::size_t t = 0; t < set.size(); ++t) {
                const int a = static_cast<int>(t) + 1, b = set[t];
                EXPECT_LE(
                    std::fabs(*source->value(a, measure::zipf) - *source->value(b, measure::zipf)),
                    0.3 + 1e-9);
                EXPECT_EQ(source->value(a, measure::letters), source->value(b, measure::letters));
                EXPECT_TRUE(used.insert(set[t]).second) << "used twice: " << set[t];
            }
        EXPECT_EQ(run({1, 2, 3}, pool, on, 2, seed).partners, m.partners);
        drawn.insert(m.partners);
    }
    EXPECT_GT(drawn.size(), 10u);
}

TEST_F(matching, a_draw_that_strands_a_target_is_completed) {
    // Within one phoneme, cat (3) may take dog (4) or pig (2), fox (5) only dog: when cat is
    // drawn first and takes dog, fox is left without one, unless the draw is completed.
    use({{"cat", "-", "3"}, {"fox", "-", "5"}, {"dog", "-", "4"}, {"pig", "-", "2"}});
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        const auto m = run({1, 2}, {3, 4}, {{measure::phonemes, 1}}, 1, seed);
        ASSERT_TRUE(m.short_of.empty()) << seed;
        EXPECT_EQ(m.partners[0], (std::vector<int>{4, 3})) << seed;
    }
    // The same over two sets, where the first set's draw can strand a target of the second.
    use({{"cat", "-", "3"},
         {"fox", "-", "5"},
         {"dog", "-", "4"},
         {"pig", "-", "2"},
         {"hen", "-", "4"},
         {"owl", "-", "2"}});
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        const auto m = run({1, 2}, {3, 4, 5, 6}, {{measure::phonemes, 1}}, 2, seed);
        ASSERT_TRUE(m.short_of.empty()) << seed;
        // fox needs both four-phoneme words, so cat has the two-phoneme ones.
        EXPECT_EQ(std::set<int>({m.partners[0][1], m.partners[1][1]}), (std::set<int>{3, 5}));
    }
}

TEST_F(matching, a_real_shortfall_names_the_targets_that_lack_partners) {
    // Two sets: cat and fox need two three-letter partners each; only three stand in the pool,
    // and mouse's five letters match none.
    use({{"cat", "-", "3"},
         {"fox", "-", "3"},
         {"dog", "-", "3"},
         {"pig", "-", "3"},
         {"hen", "-", "3"},
         {"mouse", "-", "4"}});
    const auto m = run({1, 2}, {3, 4, 5, 6}, {{measure::letters, 0}}, 2, 7);
    EXPECT_EQ(m.found, 3);
    ASSERT_EQ(m.short_of.size(), 1u);
    // A measure that a word lacks matches nothing: no word here has a phoneme count but mouse.
    use({{"cat", "-", "-"}, {"dog", "-", "-"}, {"mouse", "-", "3"}});
    const auto none = run({1}, {2, 3}, {{measure::phonemes, 1}}, 1, 1);
    EXPECT_EQ(none.found, 0);
    EXPECT_EQ(none.short_of, (std::vector<int>{0}));
}

TEST_F(matching, balance_figures_are_those_of_the_sets) {
    use({{"ab", "-", "-"},
         {"abcd", "-", "-"},
         {"abcdef", "-", "-"},
         {"abc", "-", "-"},
         {"abcde", "-", "-"},
         {"abcdefg", "-", "-"}});
    const auto rows = query::balance_of({{1, 2, 3}, {4, 5, 6}}, 0, {measure::letters}, *source);
    ASSERT_EQ(rows.size(), 2u);
    // Means 4 and 5, sample sd 2 each, so the pooled sd is 2 and the difference 0.5 of it.
    EXPECT_DOUBLE_EQ(rows[0].mean, 4);
    EXPECT_DOUBLE_EQ(rows[1].mean, 5);
    EXPECT_DOUBLE_EQ(rows[0].sd, 2);
    EXPECT_DOUBLE_EQ(rows[1].min, 3);
    EXPECT_DOUBLE_EQ(rows[1].max, 7);
    EXPECT_DOUBLE_EQ(rows[0].smd, 0.5);
    EXPECT_DOUBLE_EQ(query::largest_smd(rows, measure::letters), 0.5);
    EXPECT_EQ(query::balance_csv(rows), "set,variable,n,mean,sd,min,max,smd\n"
                                        "0,letters,3,4.000,2.000,2.000,6.000,0.500\n"
                                        "1,letters,3,5.000,2.000,3.000,7.000,0.500\n");
    // Unequal sizes pool by their degrees of freedom; equal means with no spread differ by 0.
    const auto uneven = query::balance_of({{1, 2, 3, 4}, {5, 6}}, 1, {measure::letters}, *source);
    const double mean_a = 3.75;
    double ss_a = 0;
    for (double v : {2.0, 4.0, 6.0, 3.0}) ss_a += (v - mean_a) * (v - mean_a);
    const double ss_b = 2 * 1.0; // 5 and 7 about 6
    EXPECT_NEAR(uneven[0].smd, (6 - mean_a) / std::sqrt((ss_a + ss_b) / 4), 1e-12);
    const auto flat = query::balance_of({{1}, {1}}, 1, {measure::letters}, *source);
    EXPECT_EQ(flat[0].smd, 0);
}

} // namespace
