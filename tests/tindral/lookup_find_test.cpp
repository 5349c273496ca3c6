// The key dialogue of the three lookups: prompts, key normalisation, the heading row and
// the search.
#include "support/tindral/dialogue.h"

#include "platform/terminal/program_end.h"
#include "tindral/frame/conventions.h"
#include "tindral/lookup/find.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

using test_support::dialogue;
using test_support::text_at;
using test_support::trimmed;
using tindral::index_kind;

// Byte 0xCD is the double line ═ of the PC character set. shown_key holds it as this one byte, so
// keys are compared with mark, while the expected screen texts below spell it ═.
const std::string mark = "\xCD";
const std::string rime_prompt = "Please enter rime to find (or <RET> to quit): ";
const std::string asson_prompt = "Please enter assonance to find (or <RET> to quit): ";
const std::string suffix_prompt = "Please enter suffix to find (or <RET> to quit): ";

using lookup_fn = void (*)(tindral::program&);

struct prompt_case {
    const char* name;
    lookup_fn run;
    std::string prompt;
    std::string hint; // empty: none
};

// GoogleTest finds PrintTo through the namespace of the parameter type and then names the case in
// a failure message instead of dumping the bytes of the struct.
void PrintTo(const prompt_case& c, std::ostream* os) {
    *os << c.name;
}

class LookupPrompt : public testing::TestWithParam<prompt_case> {};

TEST_P(LookupPrompt, AsksAtColumn16OfRow6AndReturnsOnAnEmptyLine) {
    const auto& c = GetParam();
    dialogue r;
    // Row 8 is where the hint and later the heading go, so text is put there first to show that
    // the lookup blanks the row even for rime, which has no hint to write over it.
    r.scr.go_to(1, 8);
    r.scr.write("left over from before");
    r.type("\r");
    c.run(r.prog);
    // Return is the single key read, so there is one copy of the screen. ASSERT ends the test here
    // on a mismatch, because the next line indexes into shots.
    ASSERT_EQ(r.kbd.shots.size(), 1u);
    const dos::screen& s = r.kbd.shots[0];
    // Row 8 lost what was left there; the hint, if any, takes its place.
    EXPECT_EQ(s.text(),
              test_support::screen_text({"", "", "", "", "", std::string(15, ' ') + c.prompt, "",
                                         std::string(15, ' ') + c.hint}));
    // Typing starts right behind the prompt, also after the hint was written.
    EXPECT_EQ(s.where_x(), 16 + static_cast<int>(c.prompt.size()));
    EXPECT_EQ(s.where_y(), 6);
    // The empty line leads back without a heading.
    EXPECT_EQ(trimmed(r.scr, 7), "");
    EXPECT_EQ(r.kbd.keys.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LookupPrompt,
                         testing::Values(prompt_case{"rime", tindral::find_rime, rime_prompt, ""},
                                         prompt_case{"assonance", tindral::find_assonance,
                                                     asson_prompt,
                                                     "(Enter <SPACE><RETURN> for Zero assonance)"},
                                         prompt_case{"suffix", tindral::find_suffix, suffix_prompt,
                                                     "(Enter <SPACE><RETURN> for Zero suffix)"}),
                         test_support::named_by(&prompt_case::name));

TEST(LookupPrompt, RedrawsTheTitleOnlyWhenAPageClearedIt) {
    dialogue r;
    r.scr.go_to(1, 1);
    r.scr.write("a page was here");
    // The flag, not what row 1 holds, decides whether the title is drawn. With it false the
    // leftover text must go, and drawing the title must set it again, or the next prompt would
    // draw it once more.
    r.prog.conv.title_shown = false;
    r.type("\r");
    tindral::find_rime(r.prog);
    EXPECT_EQ(r.scr.text(),
              test_support::titled_screen_text({"", std::string(15, ' ') + rime_prompt}));
    EXPECT_TRUE(r.prog.conv.title_shown);

    // The opposite case: the flag stays as a new dialogue has it, so text in row 1 must survive
    // the prompt.
    dialogue kept;
    kept.scr.go_to(1, 1);
    kept.scr.write("still here");
    kept.type("\r");
    tindral::find_rime(kept.prog);
    EXPECT_EQ(trimmed(kept.scr, 1), "still here");
}

TEST(LookupPrompt, TakesNoMoreThanFitsBehindThePromptSoTheHeadingStaysOnRow8) {
    dialogue r;
    r.set_index(index_kind::rime, {});
    // Of the 30 characters 18 are taken and 12 dropped. The k answers the notice that the key was
    // not found, and the last Return ends the lookup at the next prompt.
    r.type(std::string(30, 'x') + "\r" + "k" + "\r");
    tindral::find_rime(r.prog);
    // Counted from the end, so the index does not depend on how many copies the dropped characters
    // cause: the last copy precedes the closing Return, the one before it precedes the k.
    const dos::screen& notice = r.kbd.shots.at(r.kbd.shots.size() - 2);
    // 18 characters from column 62 to 79; column 80 stays free, so the cursor never wraps.
    EXPECT_EQ(notice.text(),
              test_support::screen_text({
                  "",
                  "",
                  "",
                  "",
                  "",
                  "               Please enter rime to find (or <RET> to quit): xxxxxxxxxxxxxxxxxx",
                  "",
                  "               The rime  ═xxxxxx═  does not occur in the data.",
                  "",
                  "               -----> Press any key to continue",
              }));
    // Two limits apply in turn: the line takes 18 characters, then the key is cut to its first
    // six.
    EXPECT_EQ(r.prog.look.typed_key, "xxxxxx");
}

// The rime, assonance and suffix indexes of the normalisation cases.
void normalisation_indexes(dialogue& r) {
    r.add_words(10);
    // Entry numbers count from 1, so the blank key is entry 3 and the two equal keys are 7 and 8.
    // The literal with \x8e is split because a hex escape runs on as long as hex digits follow and
    // would swallow the b.
    r.set_index(index_kind::rime,
                {{"ing", 1, 0},
                 {"abcdef", 1, 0},
                 {"", 1, 0},
                 {"ab", 1, 0},
                 {"ab1-", 1, 0},
                 {"\x8e"
                  "b",
                  1, 0},
                 {"dup", 1, 0},
                 {"dup", 1, 0}},
                {0});
    // No word numbers are passed here: an assonance's words are a run of the word table itself,
    // while rime and suffix look theirs up in the list given as the last argument.
    r.set_index(index_kind::asson, {{"ab", 1, 0}, {"", 1, 0}});
    r.set_index(index_kind::suffix, {{"s", 1, 0}, {"", 1, 0}}, {0});
}

struct key_case {
    const char* name;
    lookup_fn run;
    std::string typed;
    std::string typed_key;
    std::string shown_key;
    // A search that fails leaves entry_no alone, so the 0 expected here is the value of a new
    // dialogue. The cases rely on each test building its own.
    int entry_no; // 0: not found
};

void PrintTo(const key_case& c, std::ostream* os) {
    *os << c.name;
}

class KeyNormalisation : public testing::TestWithParam<key_case> {};

TEST_P(KeyNormalisation, SetsTheKeysAndFindsTheLastEqualEntry) {
    const auto& c = GetParam();
    dialogue r;
    normalisation_indexes(r);
    // Found: decline the list and the random set; not found: any key. Then an empty line.
    r.type(c.typed + "\r" + (c.entry_no ? "nn" : "k") + "\r");
    c.run(r.prog);
    // The empty line that ends the dialogue must not count as a key: typed_key and shown_key still
    // belong to the key before it.
    EXPECT_EQ(r.prog.look.typed_key, c.typed_key);
    EXPECT_EQ(r.prog.look.shown_key, c.shown_key);
    EXPECT_EQ(r.prog.look.entry_no, c.entry_no);
    EXPECT_EQ(r.kbd.keys.pending(), 0u);
}

// The mark stands on both sides of a rime, behind an assonance and before a suffix. One blank
// means zero: for an assonance it becomes four blanks, is shown as 0 with the mark and finds entry
// 2. Two blanks find the same entry, since trailing blanks do not count in the search, but they
// are shown as typed. A leading blank does count, so " ab" misses "ab".
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyNormalisation,
    testing::Values(
        key_case{"upper_case_lowered", tindral::find_rime, "ING", "ing", mark + "ing" + mark, 1},
        key_case{"cut_to_six", tindral::find_rime, "abcdefgh", "abcdef", mark + "abcdef" + mark, 2},
        key_case{"rime_blank_is_zero", tindral::find_rime, " ", " ", mark + "0" + mark, 3},
        key_case{"rime_two_blanks_not_shown_as_zero", tindral::find_rime, "  ", "  ",
                 mark + "  " + mark, 3},
        key_case{"trailing_blank_kept_in_key_not_in_search", tindral::find_rime, "ab ", "ab ",
                 mark + "ab " + mark, 4},
        key_case{"leading_blank_does_not_match", tindral::find_rime, " ab", " ab",
                 mark + " ab" + mark, 0},
        key_case{"digits_and_punctuation_as_typed", tindral::find_rime, "AB1-", "ab1-",
                 mark + "ab1-" + mark, 5},
        key_case{"only_a_to_z_lowered", tindral::find_rime,
                 "\x8e"
                 "B",
                 "\x8e"
                 "b",
                 mark + "\x8e" + "b" + mark, 6},
        key_case{"last_duplicate_wins", tindral::find_rime, "dup", "dup", mark + "dup" + mark, 8},
        key_case{"assonance", tindral::find_assonance, "Ab", "ab", "ab" + mark, 1},
        key_case{"assonance_blank_is_four_blanks", tindral::find_assonance, " ", "    ", "0" + mark,
                 2},
        key_case{"assonance_four_blanks", tindral::find_assonance, "    ", "    ", "0" + mark, 2},
        key_case{"assonance_two_blanks", tindral::find_assonance, "  ", "  ", "  " + mark, 2},
        key_case{"suffix", tindral::find_suffix, "S", "s", mark + "s", 1},
        key_case{"suffix_blank_is_three_blanks", tindral::find_suffix, " ", "   ", mark + "0", 2},
        key_case{"suffix_three_blanks", tindral::find_suffix, "   ", "   ", mark + "0", 2}),
    test_support::named_by(&key_case::name));

TEST(LookupSearch, AnEmptyIndexFindsNothing) {
    dialogue r;
    r.set_index(index_kind::suffix, {});
    // The k answers the notice, as for a key missing from a filled index; the search must cope
    // with a count of 0.
    r.type("s\rk\r");
    tindral::find_suffix(r.prog);
    EXPECT_EQ(r.prog.look.entry_no, 0);
    EXPECT_EQ(r.prog.look.typed_key, "s");
}

TEST(LookupSearch, KeepsAskingForKeysUntilAnEmptyLine) {
    dialogue r;
    normalisation_indexes(r);
    // A miss takes one key to go on, a hit takes two refusals, for the list and for the random
    // set. Any other number of questions would shift the script and show up in the checks below.
    r.type("zz\rk"
           "ing\rnn"
           "\r");
    tindral::find_rime(r.prog);
    EXPECT_EQ(r.prog.look.typed_key, "ing");
    EXPECT_EQ(r.kbd.keys.pending(), 0u);
    EXPECT_EQ(r.prog.look.lookup_kind, index_kind::rime);
    EXPECT_EQ(r.prog.look.list_kind, index_kind::rime);
}

TEST(LookupSearch, AKeyNotFoundReplacesTheKeysButNotTheEntryOfTheLastFound) {
    dialogue r;
    normalisation_indexes(r);
    // First a hit on entry 5, then a miss, so that each field shows which of the two searches
    // wrote it last.
    r.type("ab1-\rnn"
           "zz\rk"
           "\r");
    tindral::find_rime(r.prog);
    EXPECT_EQ(r.prog.look.typed_key, "zz");
    EXPECT_EQ(r.prog.look.shown_key, mark + "zz" + mark);
    // After a miss entry_no and typed_key belong to different searches, so entry_no alone does not
    // tell whether the last key was found.
    EXPECT_EQ(r.prog.look.entry_no, 5);
}

struct heading_case {
    int size;
    std::string report; // the end of row 8
    std::string question;
};

void PrintTo(const heading_case& c, std::ostream* os) {
    *os << "n" << c.size;
}

class HeadingRow : public testing::TestWithParam<heading_case> {};

TEST_P(HeadingRow, ReportsTheCountAndAsksAboutTheList) {
    const auto& c = GetParam();
    dialogue r;
    r.add_words(300);
    // The start of an entry is the total of the sizes before it, hence 7 after the 7 words of
    // "zz". The largest case ends at word 7 + 250 = 257, within the 300 words added.
    r.set_index(index_kind::asson, {{"zz", 7, 0}, {"ai", c.size, 7}});
    r.type("Ai\rnn\r");
    tindral::find_assonance(r.prog);
    // Copies 0 to 2 were taken before A, i and Return, so copy 3 precedes the first n. In the
    // colour runs 13 and 31 are hexadecimal attributes, cyan on blue and the reverse: 29 + 5 + 46
    // cells make up the 80 columns.
    const dos::screen& q = r.kbd.shots.at(3); // at the question of the report
    // The hint is gone; rows 7 and 9 are blank.
    EXPECT_EQ(q.text(), test_support::screen_text({
                            "",
                            "",
                            "",
                            "",
                            "",
                            std::string(15, ' ') + asson_prompt + "Ai",
                            "",
                            "               The assonance  ai═  occurs " + c.report,
                            "",
                            std::string(15, ' ') + c.question,
                        }));
    // Only the blank, the key and the blank are highlighted.
    EXPECT_EQ(q.colour_runs(8), "13*29 31*5 13*46");
}

// Sizes 1 and 2 have words of their own and 3 is the first written as a number. An entry of size 0
// still counts as found: it gets the number form and is asked about as a list.
INSTANTIATE_TEST_SUITE_P(
    Counts, HeadingRow,
    testing::Values(heading_case{1, "once in the data.", "Do you want to see it? [Y]/N"},
                    heading_case{2, "twice in the data.", "Do you want to see the list? [Y]/N"},
                    heading_case{3, "3 times in the data.", "Do you want to see the list? [Y]/N"},
                    heading_case{250, "250 times in the data.",
                                 "Do you want to see the list? [Y]/N"},
                    heading_case{0, "0 times in the data.", "Do you want to see the list? [Y]/N"}),
    [](const auto& c) { return std::string("n") + std::to_string(c.param.size); });

} // namespace
