// The UTF-8 decoder takes each character in its shortest form only.
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace {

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
