// The version read from the header's tag.
#include "pakpeek/formats.h"

#include <gtest/gtest.h>

namespace {

TEST(PakpeekFormats, VersionFromTheTagAt1Ch) {
    const auto header = [](std::string_view tag) {
        // Forty blanks stand for the start of a file. A tag of four letters then takes bytes 28 to
        // 31, and since it replaces as many blanks the length stays 40.
        std::string h(40, ' ');
        h.replace(0x1c, tag.size(), tag);
        return h;
    };
    EXPECT_EQ(pakpeek::lzexe_version(header("LZ09")), "0.90");
    EXPECT_EQ(pakpeek::lzexe_version(header("LZ91")), "0.91");
    EXPECT_EQ(pakpeek::lzexe_version(header("LZ92")), "unknown");
    EXPECT_EQ(pakpeek::lzexe_version(header("lz91")), "unknown");
    EXPECT_EQ(pakpeek::lzexe_version("MZ LZ91"), "unknown"); // the tag elsewhere
}

} // namespace
