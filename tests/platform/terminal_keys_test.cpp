/*
 * Feeds the decoder bytes as terminals send them and compares the result with what the program
 * reads: a plain key as one byte, a special key as ESC and a code character. Table cases go
 * through decode_keys, which takes a whole input and settles what is left as if the wait had run
 * out. The other tests drive a key_decoder by hand: feed appends finished keys to the caller's
 * string and keeps an unfinished sequence for the next call, holding tells whether one is kept,
 * and time_out settles it.
 */
#include "platform/terminal/terminal_keys.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

using dos::decode_keys;

struct key_case {
    const char* what;
    // A std::string because one case holds a zero byte. Literals in the table are split where the
    // next character is a hex digit, as D after \x1b, which the escape would otherwise swallow.
    std::string bytes; // as the terminal sends them
    // Modifiers are lost: Ctrl-Up gives ESC H, just as Up does. Dropped input leaves nothing
    // behind, but a control byte that breaks a sequence is itself kept, so ESC [ 1 CR gives CR.
    std::string keys;  // as the program reads them
};

// The bytes of terminals in common use for each key, and what the program must read.
const key_case key_cases[] = {
    {"letters and digits", "aZ9 ", "aZ9 "},
    {"Enter is CR", "\r", "\r"},
    {"Ctrl-Enter stays LF", "\n", "\n"},
    {"Backspace as DEL", "\x7f", "\b"},
    {"Backspace as BS", "\b", "\b"},
    {"Tab", "\t", "\t"},
    {"NUL is no key", std::string("a\0b", 3), "ab"},
    {"Up", "\x1b[A", "\x1bH"},
    {"Down", "\x1b[B", "\x1bP"},
    {"Right", "\x1b[C", "\x1bM"},
    {"Left", "\x1b[D", "\x1bK"},
    {"Up in application mode", "\x1bOA", "\x1bH"},
    {"Ctrl-Up", "\x1b[1;5A", "\x1bH"},
    {"Home as CSI H", "\x1b[H", "\x1bG"},
    {"Home as SS3 H", "\x1bOH", "\x1bG"},
    {"Home as 1~", "\x1b[1~", "\x1bG"},
    {"Home as 7~", "\x1b[7~", "\x1bG"},
    {"End as CSI F", "\x1b[F", "\x1bO"},
    {"End as SS3 F", "\x1bOF", "\x1bO"},
    {"End as 4~", "\x1b[4~", "\x1bO"},
    {"End as 8~", "\x1b[8~", "\x1bO"},
    {"PgUp", "\x1b[5~", "\x1bI"},
    {"PgDn", "\x1b[6~", "\x1bQ"},
    {"Insert", "\x1b[2~", "\x1bR"},
    {"Delete", "\x1b[3~", "\x1bS"},
    {"F1 as SS3 P", "\x1bOP", "\x1b;"},
    {"F4 as SS3 S", "\x1bOS", "\x1b>"},
    {"F1 as 11~", "\x1b[11~", "\x1b;"},
    {"F5 as 15~", "\x1b[15~", "\x1b?"},
    {"F6 as 17~", "\x1b[17~", "\x1b@"},
    {"F10 as 21~", "\x1b[21~",
     "\x1b"
     "D"},
    {"F1 of the Linux console", "\x1b[[A", "\x1b;"},
    {"F5 of the Linux console", "\x1b[[E", "\x1b?"},
    {"Shift-F2 counts as F2", "\x1b[1;2Q", "\x1b<"},
    {"keypad Enter", "\x1bOM", "\r"},
    {"keypad digit", "\x1bOq", "1"},
    {"keys in a burst keep their order", "a\x1b[Ab\x1b[6~\r", "a\x1bHb\x1bQ\r"},
    {"unknown CSI dropped whole", "x\x1b[99~y", "xy"},
    {"mouse report dropped", "\x1b[<0;10;5Mz", "z"},
    {"bracketed paste markers dropped", "\x1b[200~hi\x1b[201~", "hi"},
    {"control breaks a sequence", "\x1b[1\r", "\r"},
    {"over-long sequence dropped to its end", "\x1b[" + std::string(40, '1') + "~k", "k"},
    {"Esc then letter: two keys", "\x1bq", "\x1bq"},
    {"Esc Esc then Up", "\x1b\x1b[A", "\x1b\x1bH"},
    {"lone Esc after the wait", "\x1b", "\x1b"},
    {"Esc [ after the wait: as typed", "\x1b[", "\x1b["},
    {"unfinished sequence after the wait: dropped", "\x1b[1;5", ""},
    {"UTF-8 e acute to 130", "\xc3\xa9", "\x82"},
    {"UTF-8 double line to 205", "\xe2\x95\x90", "\xcd"},
    {"UTF-8 not in code page 437 dropped",
     "a\xe2\x82\xac"
     "b",
     "ab"},
    {"UTF-8 four bytes dropped",
     "\xf0\x9f\x98\x80"
     "!",
     "!"},
    {"stray continuation dropped",
     "\x80"
     "x",
     "x"},
    {"broken UTF-8 dropped, next byte kept",
     "\xc3"
     "x",
     "x"},
    {"overlong ASCII dropped",
     "\xc1\x81\xe0\x81\x81"
     "y",
     "y"},
    {"UTF-8 cut short by the wait: dropped", "\xc3", ""},
};

void PrintTo(const key_case& c, std::ostream* os) {
    *os << c.what;
}

class key_table : public ::testing::TestWithParam<key_case> {};

TEST_P(key_table, decodes) {
    const auto& c = GetParam();
    // Leaves out the second argument, so the bytes are taken as UTF-8; latin1_terminal below
    // passes false.
    EXPECT_EQ(decode_keys(c.bytes), c.keys) << c.what;
}

INSTANTIATE_TEST_SUITE_P(terminal_keys, key_table, ::testing::ValuesIn(key_cases),
                         test_support::named_by(&key_case::what));

TEST(terminal_keys, sequence_split_across_reads_is_one_key) {
    dos::key_decoder d;
    std::string out;
    d.feed("\x1b", out);
    EXPECT_TRUE(d.holding());
    d.feed("[", out);
    d.feed("5", out);
    // ESC, [ and 5 could each still be followed by more, so nothing is handed out until the ~
    // completes PgUp. A time_out in between would have settled the sequence early.
    EXPECT_EQ(out, "");
    d.feed("~", out);
    EXPECT_FALSE(d.holding());
    EXPECT_EQ(out, "\x1bI");
}

// Keys typed before the terminal sent them as they are: the LF there was the Enter key's
// CR; one typed later is Ctrl-Enter.
TEST(terminal_keys, line_feed_typed_before_the_start_is_enter) {
    dos::key_decoder d;
    // The count is in bytes and runs on across feeds. The first LF is byte 3 and becomes CR; the
    // last is byte 7, past the 5, and stays LF. The Up sequence straddles the limit, with ESC and
    // [ as bytes 4 and 5, and is still one key.
    d.typed_cooked(5);
    std::string out;
    d.feed("ab\n\x1b", out);
    d.feed("[A\n", out);
    EXPECT_EQ(out, "ab\r\x1bH\n");
}

TEST(terminal_keys, lone_esc_waits_for_the_time_out) {
    dos::key_decoder d;
    std::string out;
    d.feed("ab\x1b", out);
    // Keys before the ESC are not delayed by it; only the ESC is held, as it may begin a sequence.
    EXPECT_EQ(out, "ab");
    EXPECT_TRUE(d.holding());
    d.time_out(out);
    EXPECT_EQ(out, "ab\x1b");
    EXPECT_FALSE(d.holding());
}

TEST(terminal_keys, latin1_terminal) {
    // With false each byte is a character of its own. Read as UTF-8, E9 would be the lead of a
    // three-byte sequence and these two bytes would give no key.
    EXPECT_EQ(decode_keys("\xe9\xa5", false), "\x82\x9d"); // e acute, yen sign
    EXPECT_EQ(decode_keys("\x85", false), "");             // a C1 control is no key
}

} // namespace
