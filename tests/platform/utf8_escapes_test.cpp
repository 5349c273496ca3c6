// The escapes that keep each line of a TSV or JSON report whole and valid UTF-8, and the
// decoder under them, which takes each character in its shortest form only.
#include "platform/text/field_escapes.h"
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(field_escapes, keep_a_line_whole_and_valid_utf8) {
    struct row {
        std::string bytes, tsv, json;
    };
    const row rows[] = {
        {"plain/name.exe", "plain/name.exe", "\"plain/name.exe\""},
        {"\xc3\x9c"
         "ber \xe2\x82\xac \xf0\x9f\x98\x80",
         "\xc3\x9c"
         "ber \xe2\x82\xac \xf0\x9f\x98\x80",
         "\"\xc3\x9c"
         "ber \xe2\x82\xac \xf0\x9f\x98\x80\""},
        {"a\tb\nc\rd\\e\"f", "a\\tb\\nc\\rd\\\\e\"f", "\"a\\u0009b\\u000ac\\u000dd\\\\e\\\"f\""},
        {std::string("\x1b[2J\x7f\0", 6), "\\x1b[2J\\x7f\\x00", "\"\\u001b[2J\\u007f\\u0000\""},
        // No UTF-8: a lone continuation byte, a cut sequence, an overlong form, a surrogate,
        // a code point above U+10FFFF.
        {"\x80", "\\x80", "\"\\udc80\""},
        {"\xc3", "\\xc3", "\"\\udcc3\""},
        {"\xe2\x82x", "\\xe2\\x82x", "\"\\udce2\\udc82x\""},
        {"\xc0\xaf", "\\xc0\\xaf", "\"\\udcc0\\udcaf\""},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\"\\udced\\udca0\\udc80\""},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.tsv);
        EXPECT_EQ(dos::tsv_field(r.bytes), r.tsv);
        EXPECT_EQ(dos::json_string(r.bytes), r.json);
    }
}

TEST(utf8, decodes_valid_sequences_and_refuses_the_rest) {
    struct row {
        std::string bytes;
        char32_t cp;
        std::size_t length; // 0: no character
    };
    const row rows[] = {
        {"A", U'A', 1},
        {"\xc3\x9c", U'\u00dc', 2},
        {"\xe2\x82\xac!", U'\u20ac', 3},
        {"\xf4\x8f\xbf\xbf", U'\U0010ffff', 4},
        {"\xef\xbf\xbd", U'\ufffd', 3},
        {"\x80", 0, 0},             // a continuation alone
        {"\xc1\x92", 0, 0},         // overlong "R"
        {"\xe0\x9f\xbf", 0, 0},     // overlong, three bytes
        {"\xf0\x8f\xbf\xbf", 0, 0}, // overlong, four bytes
        {"\xed\xa0\x80", 0, 0},     // a surrogate
        {"\xf4\x90\x80\x80", 0, 0}, // above U+10FFFF
        {"\xf5\x80\x80\x80", 0, 0}, // no such lead
        {"\xe2\x82", 0, 0},         // cut short
        {"\xe2\x28\xa1", 0, 0},     // a broken continuation
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.bytes));
        const dos::utf8::decoded d = dos::utf8::decode(r.bytes);
        EXPECT_EQ(d.length, r.length);
        if (r.length) {
            EXPECT_EQ(d.cp, r.cp);
            std::string back;
            dos::utf8::append(back, d.cp);
            EXPECT_EQ(back, r.bytes.substr(0, r.length));
        }
    }
    EXPECT_TRUE(dos::utf8::valid("plain \xc3\x9c\xe2\x82\xac"));
    EXPECT_FALSE(dos::utf8::valid("plain \xc3"));
}

} // namespace
