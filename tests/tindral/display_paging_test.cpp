// The paged display: page layouts, paging keys, title bars and the output question.
#include "support/tindral/dialogue.h"

#include "tindral/present/display.h"
#include "tindral/present/word_line.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test_support::dialogue;
using test_support::text_at;
using test_support::trimmed;
using tindral::index_kind;

// One byte on the screen. text() gives it back as ═, so a shown_key of mark, "ing" and mark
// appears as ═ing═ in the expected screens.
const std::string mark = "\xCD";
// Fifty characters, 21 blanks and 29 of text with the closing blank, so the cursor behind it waits
// in column 51.
const std::string paging_question = std::string(21, ' ') + "----> Last, Next, or [Q]uit? ";
// Fifty-nine characters, 16 blanks and 43 of text, which leaves the cursor in column 60.
const std::string output_question =
    std::string(16, ' ') + "----> Printout, FileSave, Both, or [Q]uit? ";

// What one drawn page shows, read back from the screen at its paging question.
struct page {
    bool one_column = false;             // the layout: number width 23, no right column
    int first_left = 0, last_left = 0;   // entry numbers of the left column
    int first_right = 0, last_right = 0; // 0: no right column
    int question_row = 0;                // of the paging question
    // Compares every field, so a wrong question row or layout fails a case even when the entry
    // numbers are right.
    bool operator==(const page&) const = default;
};

// Makes a failed comparison readable: p1_21 prints as {two 1..20 | 21..21 @25}.
std::ostream& operator<<(std::ostream& o, const page& p) {
    return o << "{" << (p.one_column ? "one " : "two ") << p.first_left << ".." << p.last_left
             << " | " << p.first_right << ".." << p.last_right << " @" << p.question_row << "}";
}

// The number right-aligned in width and ")  " that starts at column x, or 0.
int entry_at(const dos::screen& s, int y, int x, int width) {
    // The three extra characters are the ")  " behind the number. With x 1 and width 5 the field
    // is columns 1 to 8.
    const std::string field = text_at(s, x, y, static_cast<std::size_t>(width) + 3);
    // Tested before the conversion, because std::stoi throws on a field of blanks. Entry numbers
    // start at 1, so 0 is free to mean that no entry stands here.
    if (field.substr(static_cast<std::size_t>(width)) != ")  ") return 0;
    return std::stoi(field.substr(0, static_cast<std::size_t>(width)));
}

// The screen must be one taken at the paging question: the cursor row is recorded as the
// question's row without looking at the text there.
page read_page(const dos::screen& s) {
    page pg;
    // A number 23 wide from column 1 puts its ")" in column 24 of row 4, the first entry row. In
    // two columns the ")" stands in column 6, and column 24 falls inside the word line.
    const bool one_column = s.at(24, 4).ch == ')';
    pg.one_column = one_column;
    pg.question_row = s.where_y();
    // Entries fill rows 4 to 23, twenty to a column. The first row without a left entry ends the
    // page, as a right entry stands only beside a left one.
    for (int y = 4; y <= 23; ++y) {
        const int left = one_column ? entry_at(s, y, 1, 23) : entry_at(s, y, 1, 5);
        if (left == 0) break;
        // The first number is kept once and the last is overwritten on each row, so the pair gives
        // the range; gaps between the two would not show.
        if (!pg.first_left) pg.first_left = left;
        pg.last_left = left;
        // The right column's numbers are 11 wide from column 35, so their ")" stands in column 46.
        const int right = one_column ? 0 : entry_at(s, y, 35, 11);
        if (right) {
            if (!pg.first_right) pg.first_right = right;
            pg.last_right = right;
        }
    }
    return pg;
}

// The pages shown at the paging questions, and whether the output question came last.
struct run_result {
    std::vector<page> pages;
    bool ended_with_output_question = false;
};

// Fills r with n words listed in order, runs show_list and sorts the captured screens. All keys
// must be queued in r beforehand, the answer to the output question included.
run_result run_show_list(dialogue& r, int n) {
    r.add_words(n);
    r.identity_list(n);
    tindral::show_list(r.prog, n);
    run_result out;
    for (const auto& shot : r.kbd.shots) {
        const int y = shot.where_y();
        // The text is looked for on the cursor's own row, which passes over the screen of the
        // output question.
        if (text_at(shot, 1, y, paging_question.size()) == paging_question)
            out.pages.push_back(read_page(shot));
    }
    // back() needs at least one screen, so n must not be 0: an empty list asks nothing and leaves
    // shots empty.
    const auto& last = r.kbd.shots.back();
    out.ended_with_output_question =
        text_at(last, 1, last.where_y(), output_question.size()) == output_question;
    return out;
}

// One run: the keys to press and the page at which each of them is pressed. The two vectors have
// the same length, and the last key is the one that leaves paging for the output question.
struct paging_case {
    const char* name;
    int n;
    std::vector<int> keys; // characters; values above 255 are scan codes + 256
    std::vector<page> pages;
};

// GoogleTest finds this by its name and prints the case as its name instead of its raw bytes.
void PrintTo(const paging_case& c, std::ostream* os) {
    *os << c.name;
}

// The offset keeps scan codes apart from characters. End has scan code 79, which as a character
// would be 'O'; as 335 it cannot be mistaken.
constexpr int ext(int scan) {
    return 256 + scan;
}

class Paging : public testing::TestWithParam<paging_case> {};

TEST_P(Paging, ShowsThePagesTheKeysAskFor) {
    const auto& c = GetParam();
    dialogue r;
    for (int k : c.keys) {
        // Undoes ext(): 335 becomes scan code 79 and is queued as an extended key. A plain 27
        // stays below the limit and is typed as a lone Esc.
        if (k > 255)
            r.extended(static_cast<std::uint8_t>(k - 256));
        else
            r.type(std::string(1, static_cast<char>(k)));
    }
    // Needed in every case, even after Q: quitting the paging question still leads to the output
    // question.
    r.type("q"); // the output question
    const run_result got = run_show_list(r, c.n);
    EXPECT_EQ(got.pages, c.pages);
    EXPECT_TRUE(got.ended_with_output_question);
    // A key left over would mean that paging ended earlier than the case expects.
    EXPECT_EQ(r.kbd.keys.pending(), 0u);
}

// Each name gives the first and last entry of the page. Up to 20 entries stand in one column, 21
// to 40 in two. The question comes two rows below the last entry of the left column: one entry in
// row 4 gives row 6, ten entries end in row 13 and give row 15, and a full column ends in row 23
// and gives row 25.
const page p1_1{true, 1, 1, 0, 0, 6}, p1_20{true, 1, 20, 0, 0, 25}, p1_21{false, 1, 20, 21, 21, 25},
    p1_40{false, 1, 20, 21, 40, 25}, p41_41{true, 41, 41, 0, 0, 6}, p41_60{true, 41, 60, 0, 0, 25},
    p41_61{false, 41, 60, 61, 61, 25}, p41_80{false, 41, 60, 61, 80, 25},
    p81_120{false, 81, 100, 101, 120, 25}, p121_130{true, 121, 130, 0, 0, 15};

// A page holds 40 entries, so 130 words make pages from 1, 41, 81 and 121. L, PgUp, Up and Left go
// back and redraw the first page when already there; Home and End jump, and also redraw when there
// is nowhere to go. Other keys, Esc and F1 among them, act as Next, which on the last page ends
// paging. In n130_end_then_back, End leads from 1..40 to 121..130, then three keys back reach 81,
// 41 and 1, Left redraws 1..40 and Q leaves.
INSTANTIATE_TEST_SUITE_P(
    Lists, Paging,
    testing::Values(
        paging_case{"n1_L_Home_End_redraw",
                    1,
                    {'L', ext(dos::scan::home), ext(dos::scan::end), 'x'},
                    {p1_1, p1_1, p1_1, p1_1}},
        paging_case{"n20_next", 20, {'N'}, {p1_20}}, paging_case{"n20_enter", 20, {'\r'}, {p1_20}},
        paging_case{"n21_right_of_entry_1", 21, {'n'}, {p1_21}},
        paging_case{"n40_end_redraws", 40, {ext(dos::scan::end), ' '}, {p1_40, p1_40}},
        paging_case{"n41_last_alone", 41, {'N', 'N'}, {p1_40, p41_41}},
        paging_case{"n60_last_one_column", 60, {'N', 'N'}, {p1_40, p41_60}},
        paging_case{"n61_last_two_columns", 61, {'N', 'N'}, {p1_40, p41_61}},
        paging_case{"n130_end_then_back",
                    130,
                    {ext(dos::scan::end), 'L', ext(dos::scan::pgup), ext(dos::scan::up),
                     ext(dos::scan::left), 'Q'},
                    {p1_40, p121_130, p81_120, p41_80, p1_40, p1_40}},
        paging_case{"n130_forward_by_cursor_keys",
                    130,
                    {ext(dos::scan::pgdn), ext(dos::scan::down), ext(dos::scan::right), 'N'},
                    {p1_40, p41_80, p81_120, p121_130}},
        paging_case{"n130_home",
                    130,
                    {'N', 'N', ext(dos::scan::home), 'l', 27, ext(dos::scan::f1), 'N', 'N'},
                    {p1_40, p41_80, p81_120, p1_40, p1_40, p41_80, p81_120, p121_130}},
        paging_case{"n130_q_at_first_question", 130, {'Q'}, {p1_40}},
        paging_case{"n130_lower_q", 130, {'N', 'q'}, {p1_40, p41_80}},
        paging_case{"n130_end_on_last_redraws_it",
                    130,
                    {ext(dos::scan::end), ext(dos::scan::end), 'x'},
                    {p1_40, p121_130, p121_130}}),
    test_support::named_by(&paging_case::name));

TEST(PageLayout, OneColumnEntriesWithTheirNumbersAndHighlightedWordLines) {
    dialogue r;
    // The "x" acts as Next on the only page and so ends paging; the "q" answers the output
    // question.
    r.type("x"
           "q");
    r.add_words(3);
    // result_list counts from 1 and holds word numbers. With 3 before 1 the test tells entry
    // numbers from word numbers: entry 1 must show w3 and entry 2 must show w1.
    r.prog.look.result_list[1] = 3;
    r.prog.look.result_list[2] = 1;
    r.prog.look.shown_key = mark + "ing" + mark;
    tindral::show_list(r.prog, 2);
    // The first screen, taken while the paging question waits for the "x".
    const dos::screen& s = r.kbd.shots.at(0);
    // The key head stands above the rime column: the mark above word-line position 16.
    EXPECT_EQ(s.text(), test_support::screen_text({
                            "                                    2 Words",
                            "",
                            "                                          ═ing═",
                            "                      1)   w3          ab  ing   s",
                            "                      2)   w1          ab  ing   s",
                            "",
                            "                     ----> Last, Next, or [Q]uit?",
                        }));
    // Each run is a colour and a length, and the lengths add up to 80. Here 8 + 66 + 6 puts the
    // title bar in columns 9 to 74.
    EXPECT_EQ(s.colour_runs(1), "13*8 31*66 13*6");
    // The highlight covers columns 27 to 52: one blank and the 25 characters of the word line,
    // which starts in column 28. The number stays outside it.
    for (int y : {4, 5}) EXPECT_EQ(s.colour_runs(y), "13*26 31*26 13*28") << y;
    EXPECT_EQ(s.where_y(), 7);
    // Right behind the 50 characters of the question, its closing blank included.
    EXPECT_EQ(s.where_x(), 51);
}

// With 45 words the first page is a full one of 40, so this checks the fullest screen: entries
// down to row 23 and the question in row 25.
TEST(PageLayout, TwoColumnsWithNarrowNumbersAndTwoKeyHeads) {
    dialogue r;
    // The first "q" leaves the paging question, the second the output question.
    r.type("q"
           "q");
    r.add_words(45);
    r.identity_list(45);
    r.prog.look.list_kind = index_kind::suffix;
    r.prog.look.shown_key = mark + "s";
    tindral::show_list(r.prog, 45);
    const dos::screen& s = r.kbd.shots.at(0);
    // Suffix marks stand above word-line position 22 of each column.
    EXPECT_EQ(s.text(),
              test_support::screen_text({
                  "                                   45 Words",
                  "",
                  "                              ═s                                      ═s",
                  "    1)   w1          ab  ing   s           21)   w21         ab  ing   s",
                  "    2)   w2          ab  ing   s           22)   w22         ab  ing   s",
                  "    3)   w3          ab  ing   s           23)   w23         ab  ing   s",
                  "    4)   w4          ab  ing   s           24)   w24         ab  ing   s",
                  "    5)   w5          ab  ing   s           25)   w25         ab  ing   s",
                  "    6)   w6          ab  ing   s           26)   w26         ab  ing   s",
                  "    7)   w7          ab  ing   s           27)   w27         ab  ing   s",
                  "    8)   w8          ab  ing   s           28)   w28         ab  ing   s",
                  "    9)   w9          ab  ing   s           29)   w29         ab  ing   s",
                  "   10)   w10         ab  ing   s           30)   w30         ab  ing   s",
                  "   11)   w11         ab  ing   s           31)   w31         ab  ing   s",
                  "   12)   w12         ab  ing   s           32)   w32         ab  ing   s",
                  "   13)   w13         ab  ing   s           33)   w33         ab  ing   s",
                  "   14)   w14         ab  ing   s           34)   w34         ab  ing   s",
                  "   15)   w15         ab  ing   s           35)   w35         ab  ing   s",
                  "   16)   w16         ab  ing   s           36)   w36         ab  ing   s",
                  "   17)   w17         ab  ing   s           37)   w37         ab  ing   s",
                  "   18)   w18         ab  ing   s           38)   w38         ab  ing   s",
                  "   19)   w19         ab  ing   s           39)   w39         ab  ing   s",
                  "   20)   w20         ab  ing   s           40)   w40         ab  ing   s",
                  "",
                  "                     ----> Last, Next, or [Q]uit?",
              }));
    // 8 + 26 + 14 + 26 + 6 = 80, so the highlights cover columns 9 to 34 and 49 to 74. Their outer
    // edges are those of the title bar.
    for (int y = 4; y <= 23; ++y) EXPECT_EQ(s.colour_runs(y), "13*8 31*26 13*14 31*26 13*6") << y;
}

struct key_head_case {
    const char* name;
    // The two kinds differ only for random sets, where list_kind is rand and lookup_kind says
    // which field the key belongs to.
    index_kind list_kind, lookup_kind;
    int n;
    // Where the key head must start on row 3, one number for each column of entries.
    std::vector<int> columns;
};

void PrintTo(const key_head_case& c, std::ostream* os) {
    *os << c.name;
}

class KeyHead : public testing::TestWithParam<key_head_case> {};

TEST_P(KeyHead, StandsAboveTheColumnOfTheKeysKind) {
    const auto& c = GetParam();
    dialogue r;
    r.type("qq");
    r.add_words(c.n);
    r.identity_list(c.n);
    r.prog.look.list_kind = c.list_kind;
    r.prog.look.lookup_kind = c.lookup_kind;
    // A single character, so the column where it is found is the column where the head starts.
    r.prog.look.shown_key = "K";
    tindral::show_list(r.prog, c.n);
    const dos::screen& s = r.kbd.shots.at(0);
    std::vector<int> found;
    // The whole row is searched, so a head too many fails the comparison as surely as a misplaced
    // one.
    for (int x = 1; x <= 80; ++x)
        if (s.at(x, 3).ch == 'K') found.push_back(x);
    EXPECT_EQ(found, c.columns);
}

// Word lines start in column 28 in one column, and in 10 and 50 in two. An assonance head stands
// at position 13 of the line, a rime head at 16 and a suffix head at 22, the last two one place
// before their field. So a suffix gives 28 + 21 = 49, or 31 and 71. The random sets must land
// where their lookup_kind alone would put them.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KeyHead,
    testing::Values(
        key_head_case{"asson_one_column", index_kind::asson, index_kind::asson, 5, {40}},
        key_head_case{"rime_one_column", index_kind::rime, index_kind::rime, 5, {43}},
        key_head_case{"suffix_one_column", index_kind::suffix, index_kind::suffix, 5, {49}},
        key_head_case{"asson_two_columns", index_kind::asson, index_kind::asson, 30, {22, 62}},
        key_head_case{"rime_two_columns", index_kind::rime, index_kind::rime, 30, {25, 65}},
        key_head_case{"suffix_two_columns", index_kind::suffix, index_kind::suffix, 30, {31, 71}},
        key_head_case{"random_set_of_a_suffix", index_kind::rand, index_kind::suffix, 5, {49}},
        key_head_case{"random_set_of_an_assonance_two_columns",
                      index_kind::rand,
                      index_kind::asson,
                      30,
                      {22, 62}}),
    test_support::named_by(&key_head_case::name));

// The bar is three parts of 18, 23 and 25 characters. The count ends at the same place whatever
// its length, so that "Words" does not move, and a count of 1 is written out as "One Word".
TEST(TitleBar, SixtySixCharactersForListsAndRandomSets) {
    EXPECT_EQ(tindral::title_bar(1, false),
              std::string(18, ' ') + "        One Word       " + std::string(25, ' '));
    EXPECT_EQ(tindral::title_bar(7, false),
              std::string(18, ' ') + "          7 Words      " + std::string(25, ' '));
    EXPECT_EQ(tindral::title_bar(6000, true),
              " * R A N D O M *         6000 Words       * E Q U I V A L E N T * ");
    // Five digits take the blank before the count.
    EXPECT_EQ(tindral::title_bar(32767, false),
              std::string(18, ' ') + "      32767 Words      " + std::string(25, ' '));
    // Covers counts of one to five digits in both forms. The width matters because the bar is
    // highlighted as a block of 66 columns.
    for (int n : {1, 20, 130, 6000, 10000, 32767})
        for (bool random_set : {false, true})
            EXPECT_EQ(tindral::title_bar(n, random_set).size(), 66u);
}

// Five-digit entry numbers fill the narrow numbers of the two-column layout, which have the
// room: the columns stay where four digits put them.
TEST(PageLayout, FiveDigitNumbersKeepTheColumns) {
    dialogue r;
    // End jumps straight to the last page. 10030 is 250 pages of 40 and 30 more, so that page
    // holds 10001 to 10030: twenty on the left, ten on the right.
    r.extended(dos::scan::end);
    r.type("q"
           "q");
    r.add_words(10030);
    r.identity_list(10030);
    r.prog.look.list_kind = index_kind::suffix;
    r.prog.look.shown_key = mark + "s";
    tindral::show_list(r.prog, 10030);
    const dos::screen& s = r.kbd.shots.at(1); // the last page
    // The bar starts in column 9 and has 24 blanks before a five-digit count: 8 + 24 = 32.
    EXPECT_EQ(trimmed(s, 1), std::string(32, ' ') + "10030 Words");
    // Five digits fill columns 1 to 5, so the ")" is still in column 6 and the word in column 10.
    EXPECT_EQ(trimmed(s, 4),
              "10001)   w10001      ab  ing   s        10021)   w10021      ab  ing   s");
    // Row 13 is the tenth entry row and holds the last right entry, 10030. Below it the left
    // column goes on alone.
    EXPECT_EQ(trimmed(s, 13),
              "10010)   w10010      ab  ing   s        10030)   w10030      ab  ing   s");
    EXPECT_EQ(trimmed(s, 14), "10011)   w10011      ab  ing   s");
}

TEST(TitleBar, IsHighlightedFromColumn9To74) {
    dialogue r;
    r.type("qq");
    r.add_words(3);
    r.identity_list(3);
    // This alone turns on the random form of the title; the list itself is an ordinary one in
    // order.
    r.prog.look.list_kind = index_kind::rand;
    tindral::show_list(r.prog, 3);
    const dos::screen& s = r.kbd.shots.at(0);
    // Nine blanks: the eight columns before the bar and the bar's own first blank.
    EXPECT_EQ(trimmed(s, 1),
              "         * R A N D O M *            3 Words       * E Q U I V A L E N T *");
    EXPECT_EQ(s.colour_runs(1), "13*8 31*66 13*6");
}

TEST(OutputQuestion, ReplacesThePagingQuestionAndKeepsItsPlace) {
    dialogue r;
    r.type("n"
           "p");
    // Set beforehand so that the check at the end shows show_list clearing it.
    r.prog.conv.title_shown = true;
    run_show_list(r, 3);
    // The second screen, taken after "n" has ended the only page and while the output question
    // waits for "p".
    const dos::screen& q = r.kbd.shots.at(1);
    // Only the question's row differs from the page before: three entries end in row 6, and both
    // questions stand in row 8.
    EXPECT_EQ(q.text(), test_support::screen_text({
                            "                                    3 Words",
                            "",
                            "",
                            "                      1)   w1          ab  ing   s",
                            "                      2)   w2          ab  ing   s",
                            "                      3)   w3          ab  ing   s",
                            "",
                            "                ----> Printout, FileSave, Both, or [Q]uit?",
                        }));
    EXPECT_EQ(q.where_x(), 60);
    // Column 23 is the P of "Printout": 16 blanks and the six characters of the arrow come before
    // it.
    EXPECT_EQ(r.prog.conv.saved_pos.x, 23);
    EXPECT_EQ(r.prog.conv.saved_pos.y, 8);
    // Typed as "p": the answer is stored in upper case.
    EXPECT_EQ(r.prog.key_char, 'P');
    EXPECT_FALSE(r.prog.conv.title_shown);
    EXPECT_FALSE(r.prog.extended_key);
}

// A cursor key arrives as Esc and a scan code. The output question takes one character, so the Esc
// is the answer and the scan code stays queued for the next read.
TEST(OutputQuestion, ACursorKeyAnswersWithItsEsc) {
    dialogue r;
    r.type("q").extended(dos::scan::up);
    r.add_words(2);
    r.identity_list(2);
    tindral::show_list(r.prog, 2);
    EXPECT_EQ(r.prog.key_char, 27);
    EXPECT_EQ(r.kbd.keys.pending(), 1u);
}

// With no entries show_list returns before it touches anything: the screen, title_shown and the
// keyboard stay as they were. No key is queued, since none may be asked for.
TEST(ShowList, AnEmptyListShowsNothing) {
    dialogue r;
    r.prog.conv.title_shown = true;
    r.scr.write("untouched");
    tindral::show_list(r.prog, 0);
    EXPECT_EQ(trimmed(r.scr, 1), "untouched");
    EXPECT_TRUE(r.prog.conv.title_shown);
    EXPECT_TRUE(r.kbd.shots.empty());
}

struct read_key_case {
    const char* name;
    std::uint8_t scan;
};

void PrintTo(const read_key_case& c, std::ostream* os) {
    *os << c.name;
}

class ReadKey : public testing::TestWithParam<read_key_case> {};

TEST_P(ReadKey, AKeyWithoutACharacterReturnsItsScanCode) {
    dialogue r;
    // The "a" behind the extended key shows that the next read clears extended_key again.
    r.extended(GetParam().scan).type("a");
    // The cast makes the comparison one of unsigned bytes, whether char is signed or not.
    EXPECT_EQ(static_cast<unsigned char>(tindral::read_key(r.prog)), GetParam().scan);
    // Callers need the flag to read the result: 71 is Home with it and the letter 'G' without it.
    EXPECT_TRUE(r.prog.extended_key);
    EXPECT_EQ(tindral::read_key(r.prog), 'a');
    EXPECT_FALSE(r.prog.extended_key);
}

// Each of these codes is also a printable character, 59 being ';' and 83 'S', so the value alone
// never tells the key.
INSTANTIATE_TEST_SUITE_P(ScanCodes, ReadKey,
                         testing::Values(read_key_case{"home", 71}, read_key_case{"up", 72},
                                         read_key_case{"pgup", 73}, read_key_case{"left", 75},
                                         read_key_case{"right", 77}, read_key_case{"end", 79},
                                         read_key_case{"down", 80}, read_key_case{"pgdn", 81},
                                         read_key_case{"f1", 59}, read_key_case{"f10", 68},
                                         read_key_case{"insert", 82}, read_key_case{"del", 83}),
                         test_support::named_by(&read_key_case::name));

// Esc also opens an extended key. With nothing queued behind it, it must come back as itself and
// leave extended_key false.
TEST(ReadKey, ALoneEscIsAnOrdinaryCharacter) {
    dialogue r;
    r.type("\x1b");
    EXPECT_EQ(tindral::read_key(r.prog), 27);
    EXPECT_FALSE(r.prog.extended_key);
}

// The fields are 12, 4, 6 and 3 wide, 25 in all. Short ones are filled with blanks, so with an
// empty second field the "b" still stands at position 17, behind 12 + 4.
TEST(WordLine, PlacesTheFieldsAtTheirColumnsBlankFilled) {
    EXPECT_EQ(tindral::word_line({"stone       ", "o e ", "one   ", "n  "}),
              "stone       o e one   n  ");
    EXPECT_EQ(tindral::word_line({"a", "", "b", ""}), "a               b        ");
    EXPECT_EQ(tindral::word_line({"", "", "", ""}), std::string(25, ' '));
}

} // namespace
