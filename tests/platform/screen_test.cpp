/*
 * Writes text, colours and cursor moves to an in-memory screen of 80 columns by 25 rows and
 * compares cursor, row text and colour runs with expected values. Each case starts on a screen of
 * its own, so nothing carries over; the scrolling and clearing tests begin with the rows
 * lettered() fills. The cursor cases come from a table and run as separate named tests. The last
 * test attaches a view that counts paints and a clock it sets by hand, so pacing is checked
 * without real time passing.
 */
#include "platform/terminal/screen.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

using dos::screen;

TEST(Screen, StartsBlankWithCursorHome) {
    dos::screen s;
    EXPECT_EQ(s.where_x(), 1);
    EXPECT_EQ(s.where_y(), 1);
    EXPECT_EQ(s.row(1), std::string(80, ' '));
}

// Positions count from 1, column before row, as go_to takes them.
struct cursor_case {
    const char* what;
    int x, y;          // where writing starts
    std::string bytes; // what is written
    int end_x, end_y;  // where the cursor ends
    int row;           // a row to look at
    std::string text;  // its text, trailing blanks removed
};

// In the wrap row, a goes to column 79 and b to column 80, which moves the cursor to column 1 of
// row 5; c lands there and the cursor ends at column 2. In the carriage return row, abc fills
// columns 10 to 12 and X goes to column 1, so eight blanks stand between them.
const cursor_case cursor_cases[] = {
    {"text advances", 1, 1, "abc", 4, 1, 1, "abc"},
    {"backspace at column 1 stays", 1, 3, "\b\bx", 2, 3, 3, "x"},
    {"backspace does not erase", 1, 1, "abc\b\b", 2, 1, 1, "abc"},
    {"backspace then overwrite", 1, 1, "abc\bZ", 4, 1, 1, "abZ"},
    {"carriage return to column 1", 10, 2, "abc\rX", 2, 2, 2, "X        abc"},
    {"line feed keeps the column", 5, 2, "a\nb", 7, 3, 3, "     b"},
    {"line break", 5, 2, "a\r\nb", 2, 3, 3, "b"},
    {"column 80 wraps to the next row", 79, 4, "abc", 2, 5, 5, "c"},
    {"writing column 80 leaves the cursor on the next row", 80, 4, "z", 1, 5, 4,
     std::string(79, ' ') + "z"},
    {"the bell makes no mark", 1, 1, "a\ab", 3, 1, 1, "ab"},
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// cursor_case. A failure then shows the case's name instead of a dump of its bytes.
void PrintTo(const cursor_case& c, std::ostream* os) {
    *os << c.what;
}

class cursor_table : public ::testing::TestWithParam<cursor_case> {};

TEST_P(cursor_table, writes) {
    const auto& c = GetParam();
    screen s;
    s.go_to(c.x, c.y);
    s.write(c.bytes);
    EXPECT_EQ(s.where_x(), c.end_x) << c.what;
    EXPECT_EQ(s.where_y(), c.end_y) << c.what;
    EXPECT_EQ(s.row_utf8(c.row), c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Screen, cursor_table, ::testing::ValuesIn(cursor_cases),
                         test_support::named_by(&cursor_case::what));

// Fills every row with its own letter so that a scroll shows.
screen lettered() {
    screen s;
    for (int y = 1; y <= 25; ++y) {
        s.go_to(1, y);
        // Three letters a row stay far from column 80, so filling row 25 does not itself scroll.
        // Row 1 gets AAA and row 25 gets YYY.
        s.write(std::string(3, static_cast<char>('A' + y - 1)));
    }
    return s;
}

TEST(Screen, LineFeedOnRow25ScrollsWithTheBackgroundInForce) {
    screen s = lettered();
    s.text_background(dos::blue);
    s.text_color(dos::cyan);
    s.go_to(7, 25);
    s.write('\n');
    // A line feed moves down only, so the column stays 7 even when the screen scrolls.
    EXPECT_EQ(s.where_x(), 7);
    EXPECT_EQ(s.where_y(), 25);
    EXPECT_EQ(s.row_utf8(1), "BBB");
    EXPECT_EQ(s.row_utf8(24), "YYY");
    EXPECT_EQ(s.row(25), std::string(80, ' '));
    // Colours read as hex attribute, star, cell count. The new row is 13, blue background 1 and
    // cyan text 3, although nothing was written in it; the row that moved up keeps its 07.
    EXPECT_EQ(s.colour_runs(25), "13*80");
    EXPECT_EQ(s.colour_runs(24), "07*80");
}

TEST(Screen, WritingTheLastCellScrolls) {
    screen s = lettered();
    s.go_to(80, 25);
    // Filling column 80 wraps at once, and on row 25 the wrap scrolls. The mark therefore ends on
    // row 24: 3 letters, 76 blanks and the mark make 80 cells.
    s.write('!');
    EXPECT_EQ(s.where_x(), 1);
    EXPECT_EQ(s.where_y(), 25);
    EXPECT_EQ(s.row_utf8(24), "YYY" + std::string(76, ' ') + "!");
    EXPECT_EQ(s.row_utf8(25), "");
}

TEST(Screen, GoToOffTheScreenIsIgnored) {
    const int off[][2] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-1, -1}, {80, 26}};
    for (auto [x, y] : off) {
        screen s;
        // A known place away from the corner, so that a move taking over only one coordinate would
        // show. The pair 80, 26 has a valid column, yet neither value may change.
        s.go_to(10, 12);
        s.go_to(x, y);
        EXPECT_EQ(s.where_x(), 10) << x << "," << y;
        EXPECT_EQ(s.where_y(), 12) << x << "," << y;
    }
    screen s;
    s.go_to(80, 25);
    EXPECT_EQ(s.where_x(), 80);
    EXPECT_EQ(s.where_y(), 25);
}

TEST(Screen, IntegerWidths) {
    struct {
        long value;
        int width;
        const char* text;
    } cases[] = {{42, 0, "42"},     {-7, 0, "-7"},       {0, 0, "0"},           {42, 5, "   42"},
                 {-42, 5, "  -42"}, {12345, 3, "12345"}, {-32768, 0, "-32768"}, {7, 1, "7"}};
    // The width is a minimum: 12345 in width 3 is written whole. The minus sign counts towards it,
    // so -42 in width 5 gets two blanks, not three.
    for (auto c : cases) {
        screen s;
        s.write_int(c.value, c.width);
        EXPECT_EQ(s.row_utf8(1), c.text) << c.value << " width " << c.width;
        EXPECT_EQ(s.where_x(), 1 + static_cast<int>(std::string(c.text).size()));
    }
}

TEST(Screen, ClearingFillsWithTheBackgroundInForce) {
    screen s = lettered();
    s.text_background(dos::blue);
    s.text_color(dos::cyan);
    s.go_to(2, 3);
    // Clears from the cursor to the end of the row, the cursor's own cell included: from column 2
    // that is 79 cells, leaving one C in its old colours. The cursor does not move, while clr_scr
    // below sends it home.
    s.clr_eol();
    EXPECT_EQ(s.row_utf8(3), "C");
    EXPECT_EQ(s.colour_runs(3), "07*1 13*79");
    EXPECT_EQ(s.where_x(), 2);
    EXPECT_EQ(s.where_y(), 3);
    s.clr_scr();
    EXPECT_EQ(s.where_x(), 1);
    EXPECT_EQ(s.where_y(), 1);
    for (int y = 1; y <= 25; ++y) {
        EXPECT_EQ(s.row(y), std::string(80, ' '));
        EXPECT_EQ(s.colour_runs(y), "13*80");
    }
}

TEST(Screen, TextTakesTheColoursInForce) {
    screen s;
    s.text_background(dos::cyan);
    s.text_color(dos::blue);
    s.write("ab");
    s.text_background(dos::blue);
    s.text_color(dos::yellow);
    s.write("c");
    // Changing colours affects later writes only. Two cells keep 31, the third gets 1E, and the 77
    // never written stay 07.
    EXPECT_EQ(s.colour_runs(1), "31*2 1E*1 07*77");
    EXPECT_EQ(s.at(3, 1).text(), dos::yellow);
    EXPECT_EQ(s.at(3, 1).background(), dos::blue);
}

TEST(Screen, RowsAsCodePage437AndUtf8) {
    screen s;
    s.write("\xcd\xcd key");
    // row() gives the code page 437 bytes as stored, one per cell; row_utf8() converts them, so
    // its size in bytes is not a column count.
    EXPECT_EQ(s.row(1).substr(0, 6), "\xcd\xcd key");
    EXPECT_EQ(s.row_utf8(1), "══ key");
}

TEST(Screen, TextIsTheWholeScreenInLinesOf80Utf8Characters) {
    screen s;
    s.write("\xc9\xcd\xbb");
    s.go_to(78, 1);
    // The length is given because the zero byte in the middle would otherwise end the string. That
    // byte shows as a blank, its neighbours as faces.
    s.write(std::string("\x01\0\x02", 3));
    s.go_to(1, 2);
    s.write("\xba");
    // Ends at column 79: a write to column 80 here would scroll the screen and spoil the expected
    // text.
    s.go_to(77, 25);
    s.write("end");
    const std::string blank(80, ' ');
    std::string expected = "╔═╗" + std::string(74, ' ') + "☺ ☻\n" + "║" + blank.substr(1) + "\n";
    for (int y = 3; y <= 24; ++y) expected += blank + "\n";
    expected += std::string(76, ' ') + "end \n";
    EXPECT_EQ(s.text(), expected);
}

// Progress shows are put off within a frame of the last show; a show before a wait never
// is. Each step: 'p' a progress show, 's' a show, a digit that many milliseconds passing.
TEST(Screen, ProgressIsPacedAShowBeforeAWaitPaintsAtOnce) {
    struct set_clock final : dos::clock {
        std::uint64_t t = 5'000'000'000;
        std::uint64_t now_ns() override { return t; }
    };
    struct counting_view final : dos::screen_view {
        int paints = 0;
        void show() override { ++paints; }
    };
    struct pace_case {
        const char* what;
        const char* steps;
        int paints;
        bool paced = true;
    };
    // In p9p9p2p the steps come at 0, 9, 18 and 20 ms. Only the first and last paint, since the
    // frame is measured from the last paint and not from the last call; this holds the frame above
    // 18 and at most 20 ms.
    const pace_case cases[] = {
        {"the first step of progress is shown", "p", 1},
        {"a step within a frame is put off", "p9p", 1},
        {"a step a frame later is shown", "p9p9p2p", 2},
        {"a show right after a step paints", "pp s", 2},
        {"a show right after a show paints", "ss", 2},
        {"a step right after a show is put off", "s1p", 1},
        {"without a pace clock every step is shown", "pp", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen s;
        set_clock clk;
        counting_view view;
        s.set_view(&view, c.paced ? &clk : nullptr);
        // A blank in the steps matches no branch and only separates them.
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 'p') s.show_progress();
            if (*step == 's') s.show();
            if (*step >= '0' && *step <= '9') clk.t += std::uint64_t(*step - '0') * 1'000'000;
        }
        EXPECT_EQ(view.paints, c.paints);
    }
}

} // namespace
