// The numbers of a list file: a 16-bit decimal after any characters of code 32 or less,
// ending at the next such character; anything else is no number.
#include "tindral/format/index_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Each case sits between a six-byte key and a second number, 5. A refused field such as "4x" must
// still be consumed up to the blank that ends it, or the second call of number would not return 5.
TEST(ListNumbers, SixteenBitDecimalsOnly) {
    const struct {
        const char* text;
        std::optional<int> want;
    } cases[] = {
        {" 42", 42},    {"\t\x01+7", 7},     {"-32768", -32768}, {"32767", 32767}, {"32768", {}},
        {"-32769", {}}, {"99999999999", {}}, {"4x", {}},         {"-", {}},        {"+", {}},
        {"+-1", {}},    {"007", 7},          {"-0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string bytes = std::string("abcdef") + c.text + " 5\r\n";
        tindral::format::list_reader r(bytes);
        EXPECT_EQ(r.key(), "abcdef");
        EXPECT_EQ(r.number(), c.want);
        EXPECT_EQ(r.number(), 5);
    }
}

namespace format = tindral::format;

// An empty optional is not equal to 0, so the comparison tells a refused or absent number from a
// zero that was read.
struct read_entry {
    std::string key;
    std::optional<int> count, start;
    bool operator==(const read_entry&) const = default;
};

// The entries as key, number and skip_line read them, line by line.
read_entry read_in_parts(format::list_reader& r, bool with_start) {
    // A braced list is evaluated from left to right, so the key is read before the count; both
    // calls advance the same reader.
    read_entry e{std::string(r.key()), r.number(), {}};
    if (with_start) e.start = r.number();
    r.skip_line();
    return e;
}

std::vector<read_entry> in_parts(std::string_view bytes, bool with_start) {
    format::list_reader r(bytes);
    std::vector<read_entry> out;
    while (!r.at_end()) out.push_back(read_in_parts(r, with_start));
    return out;
}

// The same with each line taken whole where it is as written.
std::vector<read_entry> whole_where_written(std::string_view bytes, bool with_start) {
    format::list_reader r(bytes);
    std::vector<read_entry> out;
    for (;;) {
        // A refused line has to leave the reader at its beginning, because the last branch reads
        // the same line again in parts. The end is tested only after a refusal, so written_line
        // must also return nothing there.
        if (auto w = r.written_line(with_start)) {
            out.push_back({std::string(w->key), w->count, with_start ? w->start : 0});
            // in_parts leaves start empty when there is no start column; the 0 put in above would
            // make equal entries differ.
            if (!with_start) out.back().start.reset();
        } else if (r.at_end()) {
            return out;
        } else {
            out.push_back(read_in_parts(r, with_start));
        }
    }
}

TEST(ListLines, TakenWholeOnlyAsWrittenAndThenAlikeToReadingInParts) {
    const struct {
        // The written form is a key of 6 bytes, then one or two numbers right-aligned in 6 columns
        // each, then CR LF: 20 bytes with a start, 14 without. The first column of a number is
        // blank, so "000012" is refused although its value fits.
        std::string line;
        bool with_start;
        bool whole;
    } cases[] = {
        {"abcdef    12    34\r\n", true, true},
        {"ab c       1     0\r\n", true, true},
        {"ab\tcd  32767     0\r\n", true, true},
        {"\x82t\xe9    00012 00034\r\n", true, true},
        {"ab c      12\r\n", false, true},
        {"abcdef     9   123\r\n", true, true},
        {"abcdef  9080 12345\r\n", true, true},
        {"abcdef    1*    34\r\n", true, false},
        {"abcdef   \3721    34\r\n", true, false},
        {"abcdef    1:    34\r\n", true, false},
        {"\212\215abcd    12    34\r\n", true, true},
        {"      ", true, false},
        {"abcdef    12    34\n", true, false},
        {"abcdef\t   12    34\r\n", true, false},
        {"abcdef   +12    34\r\n", true, false},
        {"abcdef   -12    34\r\n", true, false},
        {"abcdef 32768     0\r\n", true, false},
        {"abcdef 99999     0\r\n", true, false},
        {"abcdef  1 2    34\r\n", true, false},
        {"abcdef000012    34\r\n", true, false},
        {"abcdef    120000034\r\n", true, false},
        {"abcdef    12 0003a\r\n", true, false},
        {"abcdef          34\r\n", true, false},
        {"ab\rdef    12    34\r\n", true, false},
        {"ab\ncdef    12    34\r\n", true, false},
        {"abcdef    12\r\n", true, false},
        {"abcdef    12    34\r\n", false, false},
        {"abcdef    12\x1a    34\r\n", true, false},
        {"abcdef    12    34", true, false},
        {"abcdef    12    34\r", true, false},
        {"abc\r\n", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line) + (c.with_start ? " with start" : ""));
        // A written line follows, to show where each reading left off.
        const std::string bytes = c.line + format::list_bytes({{"next", 1, 2}}, c.with_start);
        // Holds for refused lines too: the quick reading may decline a line but must never change
        // what is read from it or from the line after it.
        EXPECT_EQ(whole_where_written(bytes, c.with_start), in_parts(bytes, c.with_start));
        EXPECT_EQ(format::list_reader(bytes).written_line(c.with_start).has_value(), c.whole);
        // The last line of a text, which leaves fewer bytes after it to read at once.
        EXPECT_EQ(format::list_reader(c.line).written_line(c.with_start).has_value(), c.whole);
    }
}

TEST(ListLines, EveryWrittenCountAndStartIsTakenWhole) {
    for (int v = 0; v <= 99999; ++v) {
        // 7 is odd, so over the counts 0 to 32767 the starts take each value of that range once,
        // in another order: 4682 * 7 = 32774 gives 6.
        const int start = v * 7 % 32768;
        const std::string line = format::list_bytes({{"key", v, start}}, true);
        const auto w = format::list_reader(line).written_line(true);
        // Five digits fit the column up to 99999, but values from 32768 on exceed 16 bits and must
        // be refused. ASSERT stops at the first wrong value instead of reporting thousands.
        ASSERT_EQ(w.has_value(), v <= 32767) << v;
        if (w) {
            ASSERT_EQ(w->count, v);
            ASSERT_EQ(w->start, start);
        }
    }
}

} // namespace
