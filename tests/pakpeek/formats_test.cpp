// The escapes that keep each line of the TSV and JSON reports whole and valid UTF-8, and the
// version read from the header's tag.
#include "pakpeek/formats.h"

#include <gtest/gtest.h>

namespace {

TEST(PakpeekFormats, FieldEscapes) {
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
        EXPECT_EQ(pakpeek::tsv_field(r.bytes), r.tsv);
        EXPECT_EQ(pakpeek::json_string(r.bytes), r.json);
    }
}

TEST(PakpeekFormats, VersionFromTheTagAt1Ch) {
    const auto header = [](std::string_view tag) {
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
