// A data line as the index builder reads it, column by column: what it refuses (the faults
// at the edges of the fields, the letters and control characters of every code, lines
// shorter or longer than the 25 columns), and the index keys of its fields.
#include "tindral/format/data_file.h"
#include "tindral/format/index_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tindral::format::line_fault;

// A line of the four fields at their columns.
std::string line(const std::string& word, const std::string& asson, const std::string& rime,
                 const std::string& suffix) {
    return tindral::format::data_line(word, asson, rime, suffix);
}

TEST(line_fault, names_the_first_fault_of_a_line_or_none) {
    const struct {
        const char* name;
        std::string text;
        const char* fault; // the start of the reason, or nullptr for a good line
    } cases[] = {
        {"a whole line", line("cat", "a", "at", "t"), nullptr},
        {"every field full", line("abcdefghijkl", "abcd", "abcdef", "abc"), nullptr},
        {"only the word", "cat", nullptr},
        {"the word up to column 12 and the assonance from 13", "abcdefghijkla", nullptr},
        {"blanks after column 25", line("cat", "a", "at", "t") + "   ", nullptr},
        {"zero keys", line("cat", "", "", ""), nullptr},
        {"a letter from code 128 on", line("\x82t\xff", "a", "at", "t"), nullptr},
        {"upper-case letters", line("CAT", "A", "AT", "T"), nullptr},
        {"a word of signs next to the letters", line("@[`{", "a", "at", "t"), "no letter"},
        {"digits only", line("1234", "", "", ""), "no letter"},
        {"a blank at the word's start", " cat", "a blank before or inside the word"},
        {"a blank inside the word", line("ca t", "a", "at", "t"),
         "a blank before or inside the word"},
        {"a blank in column 12, the last of the word, before the assonance", "abcdefghijk a",
         nullptr},
        {"a blank inside the assonance", line("cat", "a a", "at", "t"),
         "a blank at the start or "
         "inside the assonance"},
        {"a rime starting at column 18", line("cat", "a", " at", "t"),
         "a blank at the start or inside the rime"},
        {"a blank before the suffix's last column", line("cat", "a", "at", "t t"),
         "a blank at the start or inside the suffix"},
        {"a character in column 26", line("cat", "a", "at", "t") + "x", "text beyond column 25"},
        {"a character far beyond", line("cat", "a", "at", "t") + "      x",
         "text beyond column 25"},
        {"nothing", "", "a blank line"},
        {"blanks beyond column 25 only", std::string(30, ' '), "a blank line"},
        {"a tab", "cat\ta", "a tab"},
        {"a CR in column 25", line("cat", "a", "at", "") + std::string(2, ' ') + "\r",
         "a CR inside the line"},
        {"code 127 in the word", line("c\x7f", "a", "at", "t"), "a control character (code 127)"},
        {"code 1 beyond column 25", line("cat", "a", "at", "t") + "\x01",
         "a control character (code 1)"},
        {"code 31 before a blank line's fault", std::string(3, ' ') + "\x1f",
         "a control character (code 31)"},
        {"a control character before a fault of the columns", " ca\x1b", "a control character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = line_fault(c.text);
        if (!c.fault) {
            EXPECT_FALSE(got) << *got;
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(got->rfind(c.fault, 0), 0u) << *got;
    }
}

// The packed key of a field is its index key (lower-cased from A-Z only, cut or padded to
// 6) read as a number, whatever bytes are around the field and however short the line.
TEST(packed_index_key, is_the_index_key_of_the_field_as_a_number) {
    using namespace tindral::format;
    const std::string lines[] = {
        line("CAT", "AIE", "AZ[@`", "Q{Z"),
        line("\xc1\xda\x82", "\xc1", "\xff\xfeZ",
             "\xda"
             "a"),
        line("abcdefghijkl", "wxyz", "ABCDEF", "XYZ"),
        line("cat", "", "", ""),
        "cat         ai  AI",
        "cat         A",
        "cat",
        "",
    };
    for (const std::string& l : lines) {
        for (field f : {field::word, field::asson, field::rime, field::suffix}) {
            SCOPED_TRACE(l + " field " + std::to_string(static_cast<int>(f)));
            const std::string key = index_key(field_of(l, f));
            std::uint64_t want = 0;
            for (char c : key) want = want << 8 | static_cast<unsigned char>(c);
            EXPECT_EQ(packed_index_key(l, f), want);
        }
    }
}

} // namespace
