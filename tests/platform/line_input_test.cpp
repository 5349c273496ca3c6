/*
 * Drives read_line with scripted keys against an in-memory screen, then checks the returned text,
 * the echoed row and the cursor. Every script must end with Enter, because a keyboard that runs
 * out of keys ends the program by throwing program_exit.
 */
#include "platform/terminal/keyboard.h"
#include "platform/terminal/line_input.h"
#include "platform/terminal/program_end.h"
#include "platform/terminal/screen.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

using dos::scan::up;

struct line_case {
    const char* what;
    std::string keys; // typed; Enter ends the line
    std::size_t max_chars;
    std::string line; // what read_line returns
    std::string row;  // row 3 afterwards, trailing blanks removed
};

// Keys past the limit are dropped, not kept for later: with a limit of 3, abcd leaves abc, the
// backspace removes c, x fits and y is dropped, giving abx. The Esc script is split in two
// literals because the hex escape would otherwise take in the letters d and e.
const line_case line_cases[] = {
    {"plain line", "abc\r", 126, "abc", ">abc"},
    {"backspace removes the last character", "abc\b\bd\r", 126, "ad", ">ad"},
    {"DEL acts as backspace", "ab\x7f\r", 126, "a", ">a"},
    {"backspace on an empty line does nothing", "\b\bx\r", 126, "x", ">x"},
    {"Esc clears the line",
     "abc\x1b"
     "de\r",
     126, "de", ">de"},
    {"Esc on an empty line", "\x1b\r", 126, "", ">"},
    {"empty line", "\r", 126, "", ">"},
    {"keys beyond the limit are ignored", "abcdef\r", 3, "abc", ">abc"},
    {"room again after a backspace", "abcd\bxy\r", 3, "abx", ">abx"},
    {"line feed is ignored", "a\nb\r", 126, "ab", ">ab"},
    {"code page 437 bytes kept", "\x82t\xe9\r", 126, "\x82t\xe9", ">\xc3\xa9t\xce\x98"},
};

void PrintTo(const line_case& c, std::ostream* os) {
    *os << c.what;
}

class line_table : public ::testing::TestWithParam<line_case> {};

// The prompt sits in column 1 before reading starts, so a backspace or Esc that went too far would
// erase it and fail the row check.
TEST_P(line_table, edits) {
    const auto& c = GetParam();
    dos::screen s;
    s.go_to(1, 3);
    s.write('>');
    dos::scripted_keyboard k(c.keys);
    EXPECT_EQ(dos::read_line(s, k, c.max_chars), c.line);
    EXPECT_EQ(s.row_utf8(3), c.row);
    EXPECT_EQ(s.where_x(), 1);
    EXPECT_EQ(s.where_y(), 4);
    EXPECT_EQ(k.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(line_input, line_table, ::testing::ValuesIn(line_cases),
                         test_support::named_by(&line_case::what));

TEST(line_input, extended_keys_are_ignored) {
    dos::screen s;
    dos::scripted_keyboard k;
    k.type("a").extended(up).extended(dos::scan::f1).type("b\r");
    EXPECT_EQ(dos::read_line(s, k), "ab");
    EXPECT_EQ(s.row_utf8(1), "ab");
}

// The built-in ceiling wins over a larger limit from the caller. The last four x's are dropped,
// yet Enter still ends the line.
TEST(line_input, at_most_126_characters) {
    dos::screen s;
    dos::scripted_keyboard k(std::string(130, 'x') + "\r");
    EXPECT_EQ(dos::read_line(s, k, 200), std::string(126, 'x'));
}

TEST(line_input, echo_in_the_colours_in_force_and_enter_on_row_25_scrolls) {
    dos::screen s;
    s.text_background(dos::blue);
    s.text_color(dos::cyan);
    s.go_to(1, 24);
    s.write("above");
    s.go_to(5, 25);
    dos::scripted_keyboard k("hi\r");
    EXPECT_EQ(dos::read_line(s, k), "hi");
    EXPECT_EQ(s.row_utf8(24), "    hi");
    EXPECT_EQ(s.row_utf8(23), "above");
    // Runs are a hex attribute times a count: 13 is blue behind cyan, covering just the two echoed
    // letters, and 4 + 2 + 74 makes 80 columns. The row scrolled in at the bottom is blank in the
    // colours in force.
    EXPECT_EQ(s.colour_runs(24), "07*4 13*2 07*74");
    EXPECT_EQ(s.colour_runs(25), "13*80");
    EXPECT_EQ(s.where_x(), 1);
    EXPECT_EQ(s.where_y(), 25);
}

// No Enter follows, so the three typed letters are not returned as a line.
TEST(line_input, keyboard_gone_ends_with_status_1) {
    dos::screen s;
    dos::scripted_keyboard k("abc");
    try {
        dos::read_line(s, k);
        FAIL() << "read_line returned";
    } catch (const dos::program_exit& e) {
        EXPECT_EQ(e.status, 1);
    }
}

} // namespace
