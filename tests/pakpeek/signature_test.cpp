#include "pakpeek/signature.h"

#include <gtest/gtest.h>

namespace {

pakpeek::probe_buffer buffer_of(std::string_view start) {
    pakpeek::probe_buffer b;
    b.fill(' ');
    start.copy(b.data(), std::min(start.size(), b.size()));
    return b;
}

TEST(Signature, LooksForUpperCaseLzAnywhereInTheFirst40Bytes) {
    using namespace std::string_literals;
    const std::string header = "MZ"s + std::string(26, '\0') + "LZ91"s + std::string(4, '\0');
    const std::pair<std::string, bool> rows[] = {
        {header, true},
        {"0123456LZ9", true},
        {"", false},
        {"lz91 and Lz and lZ", false},
        {std::string(38, 'x') + "LZ", true},
        // The Z would be the 41st byte.
        {std::string(39, 'x') + "LZ", false},
        // A short file ending in L: the rest of the buffer is blanks, not a Z.
        {"xxxxL", false},
        {"ZL", false},
    };
    for (const auto& [start, marked] : rows)
        EXPECT_EQ(pakpeek::holds_lz_mark(buffer_of(start)), marked) << start;
}

} // namespace
