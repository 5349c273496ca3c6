// Result lists of found keys, random equivalent sets and the questions that offer them.
#include "support/tindral/dialogue.h"

#include "tindral/lookup/find.h"
#include "tindral/lookup/lists.h"
#include "tindral/present/display.h"
#include "tindral/present/save_print.h"
#include "tindral/present/word_line.h"
#include "tindral/words/lists.h"
#include "tindral/words/uniform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using test_support::dialogue;
using test_support::text_at;
using test_support::trimmed;
using tindral::index_kind;

std::vector<int> list_of(const dialogue& r, int n) {
    return {r.prog.look.result_list.begin() + 1, r.prog.look.result_list.begin() + 1 + n};
}

TEST(BuildList, RimeAndSuffixTakeTheirEntrysNdiNumbersInFileOrderPlusOne) {
    for (index_kind kind : {index_kind::rime, index_kind::suffix}) {
        dialogue r;
        r.add_words(10);
        r.set_index(kind, {{"aa", 2, 0}, {"bb", 3, 2}}, {4, 7, 0, 9, 5, 1});
        r.prog.look.list_kind = kind;
        r.prog.look.entry_no = 2;
        EXPECT_EQ(tindral::build_list(r.prog, 3), 3);
        EXPECT_EQ(list_of(r, 3), (std::vector<int>{1, 10, 6}));
        r.prog.look.entry_no = 1;
        tindral::build_list(r.prog, 2);
        EXPECT_EQ(list_of(r, 2), (std::vector<int>{5, 8}));
    }
}

TEST(BuildList, AnAssonanceIsTheRunAfterTheWordsOfEarlierEntries) {
    dialogue r;
    r.add_words(12);
    // Starts are the running totals of the counts, as the loader leaves them.
    r.set_index(index_kind::asson, {{"a", 2, 0}, {"b", 3, 2}, {"c", 4, 5}, {"d", 3, 9}});
    r.prog.look.list_kind = index_kind::asson;
    r.prog.look.entry_no = 3;
    EXPECT_EQ(tindral::build_list(r.prog, 4), 4);
    EXPECT_EQ(list_of(r, 4), (std::vector<int>{6, 7, 8, 9}));
    r.prog.look.entry_no = 1;
    tindral::build_list(r.prog, 2);
    EXPECT_EQ(list_of(r, 2), (std::vector<int>{1, 2}));
}

void random_rig(dialogue& r, int words) {
    r.add_words(words);
    r.prog.look.list_kind = index_kind::rand;
}

TEST(RandomSet, HoldsNDifferentWordsInRange) {
    for (int n : {1, 12, 300, 999}) {
        dialogue r;
        random_rig(r, 1000);
        ASSERT_EQ(tindral::build_list(r.prog, n), n);
        const std::vector<int> set = list_of(r, n);
        EXPECT_EQ(std::set<int>(set.begin(), set.end()).size(), static_cast<std::size_t>(n));
        EXPECT_GE(*std::min_element(set.begin(), set.end()), 1);
        EXPECT_LE(*std::max_element(set.begin(), set.end()), 1000);
    }
}

TEST(RandomSet, OfTheWholeTableIsAReorderingOfIt) {
    dialogue r;
    random_rig(r, 6000);
    ASSERT_EQ(tindral::build_list(r.prog, 6000), 6000);
    std::vector<int> set = list_of(r, 6000);
    std::vector<int> sorted = set;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(6000);
    for (int i = 0; i < 6000; ++i) all[static_cast<std::size_t>(i)] = i + 1;
    EXPECT_EQ(sorted, all);
    EXPECT_NE(set, all); // kept in the order of drawing
}

TEST(RandomSet, LargerThanTheWordTableIsCutToIt) {
    dialogue r;
    random_rig(r, 50);
    ASSERT_EQ(tindral::build_list(r.prog, 80), 50);
    const std::vector<int> set = list_of(r, 50);
    EXPECT_EQ(std::set<int>(set.begin(), set.end()).size(), 50u);
}

// A word of two lines (two sounds) is one spelling: a set shows it once at most, drawing
// again where it would come twice, and a set asked larger than the spellings has them all.
// Small sets (under a quarter of the table) and large ones find the spellings otherwise.
TEST(RandomSet, ShowsNoSpellingTwice) {
    dialogue r;
    random_rig(r, 40);
    for (int i : {2, 3, 5, 39, 40})
        r.prog.words.word_table[static_cast<std::size_t>(i)].word = i < 39 ? "read" : "live";
    for (int n : {2, 9, 10, 35, 40}) {
        SCOPED_TRACE(n);
        for (int round = 0; round < 300; ++round) {
            const int got = tindral::build_list(r.prog, n);
            ASSERT_EQ(got, std::min(n, 37));
            std::set<std::string> spellings;
            for (int w : list_of(r, got))
                EXPECT_TRUE(
                    spellings
                        .insert(std::string(
                            r.prog.words.word_table[static_cast<std::size_t>(w)].word.view()))
                        .second);
        }
    }
}

// Lines 2 and 3, and 5 to 8, of a table of words lines share their spellings.
void shared_spellings(dialogue& r, int words) {
    random_rig(r, words);
    for (int i : {2, 3}) r.prog.words.word_table[static_cast<std::size_t>(i)].word = "read";
    for (int i : {5, 6, 7, 8}) r.prog.words.word_table[static_cast<std::size_t>(i)].word = "bow";
}

// A large set is drawn only as far as it is read; read a little at a time it is the set
// that the seed draws at once, and the generator goes on from the same state, a set cut
// to the spellings there are included.
TEST(RandomSet, DrawnInStepsIsTheSetDrawnAtOnce) {
    struct {
        int words, n;
    } cases[] = {{400, 50}, {400, 100}, {400, 400}, {400, 396}, {12, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " of " + std::to_string(c.words));
        dialogue r;
        shared_spellings(r, c.words);
        for (std::uint64_t seed : {1u, 77u, 4096u}) {
            std::vector<std::int16_t> whole(tindral::max_words + 1), steps = whole;
            std::mt19937_64 at_once, in_steps;
            const int size =
                tindral::build_list(r.prog, index_kind::rand, 0, c.n, whole, at_once, seed);
            ASSERT_EQ(size, std::min(c.n, c.words - 4));
            tindral::random_draw set;
            ASSERT_EQ(set.begin(r.prog, c.n, steps, in_steps, seed), size);
            for (int k = 1; k < size; k += 7) set.draw_to(r.prog, steps, in_steps, k);
            set.draw_to(r.prog, steps, in_steps, size + 5);
            EXPECT_TRUE(std::equal(whole.begin() + 1, whole.begin() + 1 + size, steps.begin() + 1));
            EXPECT_EQ(at_once(), in_steps());
        }
    }
}

// A clock that always reads the same time.
class stopped_clock final : public dos::clock {
  public:
    std::uint64_t now_ns() override { return 424242; }
};

TEST(RandomSet, IsSeededFromTheClockForEverySet) {
    dialogue r;
    random_rig(r, 6000);
    tindral::build_list(r.prog, 50);
    const std::vector<int> first = list_of(r, 50);
    tindral::build_list(r.prog, 50); // the fixed clock has moved on by a nanosecond
    EXPECT_NE(list_of(r, 50), first);

    stopped_clock stopped;
    tindral::program same(r.scr, r.kbd, r.disk, stopped, r.prn);
    same.words = r.prog.words;
    same.look.list_kind = index_kind::rand;
    tindral::build_list(same, 50);
    const std::vector<int> a(same.look.result_list.begin() + 1, same.look.result_list.begin() + 51);
    tindral::build_list(same, 50);
    EXPECT_EQ(
        std::vector<int>(same.look.result_list.begin() + 1, same.look.result_list.begin() + 51), a);
}

// The dialogue shows a large set's first page before the rest is drawn; quit there and
// saved, the file holds the whole set, named by the generator as after drawing it whole.
TEST(RandomDialogue, ASetSavedFromItsFirstPageIsTheWholeSet) {
    dialogue r;
    shared_spellings(r, 100);
    std::vector<std::int16_t> all(100);
    for (int i = 0; i < 100; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
    r.set_index(index_kind::rime, {{"ing", 100, 0}}, all);
    stopped_clock stopped;
    tindral::program p(r.scr, r.kbd, r.disk, stopped, r.prn);
    p.words = r.prog.words;
    p.indexes = r.prog.indexes;
    r.type("ing\r"
           "n"
           "y"
           "q"
           "f"
           "n"
           "\r");
    tindral::find_rime(p);
    EXPECT_EQ(r.kbd.keys.pending(), 0u);

    std::vector<std::int16_t> set(tindral::max_words + 1);
    std::mt19937_64 rng;
    const int size = tindral::build_list(p, index_kind::rand, 0, 100, set, rng, 424242);
    ASSERT_EQ(size, 96);
    char name[16];
    std::snprintf(name, sizeof name, "ING.%03d", std::uniform_int_distribution<int>(0, 999)(rng));
    std::string expected = tindral::save_header("ing", index_kind::rand, size) + "\r\n\r\n";
    for (int i = 1; i <= size; ++i)
        expected +=
            tindral::word_line(
                p.words.word_table[static_cast<std::size_t>(set[static_cast<std::size_t>(i)])]) +
            "\r\n";
    EXPECT_EQ(r.files(), std::vector<std::string>{name});
    EXPECT_EQ(r.read_file(name), expected);
}

// The numbers a seed draws are fixed here, not by the standard library: a seed named in a
// paper gives the same words with every compiler. The engine's outputs are the standard's;
// these are its first outputs for seed 7 taken into three ranges.
TEST(UniformIn, ASeedDrawsTheSameNumbersEverywhere) {
    struct {
        int low, high;
        std::vector<int> first;
    } cases[] = {
        {0, 9, {7, 9, 1, 8, 1, 0, 8, 9}},
        {1, 6000, {4527, 5696, 705, 5352, 848, 331, 4996, 5405}},
        {INT32_MIN,
         INT32_MAX,
         {1092576561, 1929733972, -1643193151, 1683254276, -1540726905, -1910860334, 1428175326,
          1721038391}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        std::mt19937_64 rng(7);
        std::vector<int> drawn;
        for (std::size_t i = 0; i < c.first.size(); ++i)
            drawn.push_back(tindral::uniform_in(rng, c.low, c.high));
        EXPECT_EQ(drawn, c.first);
    }
}

// The 128-bit product behind the draw, at the carries between its 32-bit halves.
TEST(UniformIn, WideProductCarriesBetweenHalves) {
    constexpr std::uint64_t all = ~std::uint64_t{0};
    struct {
        std::uint64_t a, b, high, low;
    } cases[] = {
        {0, all, 0, 0},
        {1, all, 0, all},
        {all, all, all - 1, 1},
        {0xffffffffu, 0xffffffffu, 0, 0xfffffffe00000001u},
        {std::uint64_t{1} << 32, std::uint64_t{1} << 32, 1, 0},
        {0x123456789abcdef0u, 0xfedcba9876543210u, 0x121fa00ad77d7422u, 0x236d88fe5618cf00u},
    };
    for (const auto& c : cases) {
        const tindral::wide_product p = tindral::multiply_wide(c.a, c.b);
        EXPECT_EQ(p.high, c.high) << c.a << " * " << c.b;
        EXPECT_EQ(p.low, c.low) << c.a << " * " << c.b;
    }
}

TEST(RandomSet, EveryOrderedSelectionIsAboutEquallyLikely) {
    // 2 of 4 words: 12 ordered selections, each expected 1000 times in 12000 sets.
    dialogue r;
    random_rig(r, 4);
    std::map<std::pair<int, int>, int> seen;
    for (int i = 0; i < 12000; ++i) {
        tindral::build_list(r.prog, 2);
        ++seen[{r.prog.look.result_list[1], r.prog.look.result_list[2]}];
    }
    EXPECT_EQ(seen.size(), 12u);
    for (const auto& [pair, count] : seen) {
        EXPECT_NE(pair.first, pair.second);
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST(AskRandom, FirstAndLaterQuestionsAtTheSavedPlaceWipedAfterTheAnswer) {
    dialogue r;
    r.prog.conv.saved_pos = {23, 25};
    r.scr.go_to(1, 25);
    r.scr.write(std::string(22, ' ') + "progress of an earlier dialogue");
    r.prog.look.first_random = true;
    r.type("y"
           "Y"
           "n"
           "\r"
           "x");
    EXPECT_EQ(tindral::ask_random(r.prog, 12), 'Y');
    EXPECT_FALSE(r.prog.look.first_random);
    EXPECT_EQ(tindral::ask_random(r.prog, 12), 'Y');
    EXPECT_EQ(tindral::ask_random(r.prog, 12), 'N');
    EXPECT_EQ(tindral::ask_random(r.prog, 12), '\r');
    EXPECT_EQ(tindral::ask_random(r.prog, 12), 'X');
    EXPECT_EQ(trimmed(r.kbd.shots.at(0), 25),
              std::string(22, ' ') + "Random equivalent set of 12? Y/[N]");
    EXPECT_EQ(text_at(r.kbd.shots.at(0), 23, 25, 35), "Random equivalent set of 12? Y/[N] ");
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_EQ(text_at(r.kbd.shots.at(i), 1, 25, 58),
                  std::string(22, ' ') + "Another random set of 12? Y/[N] " + "    ")
            << i;
    EXPECT_EQ(trimmed(r.scr, 25), "");
    EXPECT_EQ(r.scr.where_x(), 23);
}

// A found rime of 3 words among 30, declined, then random sets.
void random_dialogue_rig(dialogue& r) {
    r.add_words(30);
    r.set_index(index_kind::rime, {{"ing", 3, 0}}, {0, 1, 2});
}

TEST(RandomDialogue, TheFirstQuestionTakesThePlaceOfTheDeclinedListQuestion) {
    dialogue r;
    random_dialogue_rig(r);
    r.type("ing\r"
           "n"
           "n"
           "\r");
    tindral::find_rime(r.prog);
    const dos::screen& s = r.kbd.shots.at(5);
    EXPECT_EQ(s.text(), test_support::screen_text({
                            "",
                            "",
                            "",
                            "",
                            "",
                            "               Please enter rime to find (or <RET> to quit): ing",
                            "",
                            "               The rime  ═ing═  occurs 3 times in the data.",
                            "",
                            "               Random equivalent set of 3? Y/[N]",
                        }));
    EXPECT_EQ(s.where_x(), 16 + 34);
    EXPECT_EQ(r.prog.look.list_kind, index_kind::rime);
}

TEST(RandomDialogue, SetsAreDrawnShownAndOfferedAgainUntilNotY) {
    dialogue r;
    random_dialogue_rig(r);
    r.type("ing\r"
           "y"
           "n"
           "q"
           "y"
           "n"
           "q"
           "Y"
           "n"
           "q"
           "n"
           "\r");
    tindral::find_rime(r.prog);
    EXPECT_EQ(r.kbd.keys.pending(), 0u);
    EXPECT_EQ(r.prog.look.list_kind, index_kind::rime); // set anew by the last turn
    EXPECT_EQ(r.prog.look.lookup_kind, index_kind::rime);
    EXPECT_TRUE(r.prog.conv.title_shown); // redrawn before the last prompt

    std::vector<std::string> titles, questions;
    for (const auto& s : r.kbd.shots) {
        const std::string q = trimmed(s, s.where_y());
        if (q.find("random set of") != std::string::npos ||
            q.find("Random equivalent set of") != std::string::npos) {
            questions.push_back(q);
            titles.push_back(text_at(s, 9, 1, 66));
        }
    }
    ASSERT_EQ(questions.size(), 3u);
    // Each at the place of the output question before it, behind its arrow.
    const std::string arrow = std::string(16, ' ') + "----> ";
    const std::string later = arrow + "Another random set of 3? Y/[N]";
    EXPECT_EQ(questions[0], arrow + "Random equivalent set of 3? Y/[N]");
    EXPECT_EQ(questions[1], later);
    EXPECT_EQ(questions[2], later);
    const std::string own = std::string(28, ' ') + "3 Words" + std::string(31, ' ');
    const std::string random = " * R A N D O M *            3 Words       * E Q U I V A L E N T * ";
    EXPECT_EQ(titles[0], own); // after the key's own list
    EXPECT_EQ(titles[1], random);
    EXPECT_EQ(titles[2], random);
}

} // namespace
