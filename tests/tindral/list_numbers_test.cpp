// The numbers of a list file: a 16-bit decimal after any characters of code 32 or less,
// ending at the next such character; anything else is no number.
#include "tindral/format/index_files.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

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

} // namespace
