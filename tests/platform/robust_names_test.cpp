// Findings of the fuzz targets over DOS names and paths, kept as tests.
#include "platform/files/dos_names.h"
#include "platform/files/drive.h"
#include "platform/text/cp437.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using namespace std::literals;

// A DOS text that mixes a control byte with a byte of 128 or more went to the host as the
// control byte's screen glyph, which does not come back: the file was created under a name
// by which it could not be opened again.
TEST(RobustNames, ControlBytesBesideNonAsciiBytesSurviveTheHost) {
    for (const std::string& text : {"\x80\x01.TXT"s, "\x1b\x9a"s, "A\x7f\xe9"s}) {
        EXPECT_EQ(dos::host_to_dos_text(dos::dos_text_to_host(text)), text);
        EXPECT_EQ(dos::dos_text_to_host(text).find("\xe2\x98"), std::string::npos);
    }
    EXPECT_EQ(dos::dos_text_to_host("\x80\x01"), "\xc3\x87\x01");

    test_support::temp_dir t;
    const dos::drive d(t.str());
    dos::output_file out;
    ASSERT_EQ(d.create("\\\x80\x01.TXT", out), 0);
    ASSERT_EQ(out.write("x"), 0);
    ASSERT_EQ(out.commit(), 0);
    dos::input_file in;
    EXPECT_EQ(d.open_read("\\\x80\x01.TXT", in), 0);
}

// A host name holding an overlong form of an ASCII character (C1 92 for "R", C0 AF for "/")
// was read as that character, so it took the DOS name of the real one beside it, or showed a
// separator in a name. Such bytes, like surrogates and code points beyond Unicode, are no
// character and show as the replacement, one per byte.
TEST(RobustNames, InvalidUtf8FormsAreNoCharacters) {
    const struct {
        std::string utf8, cp437;
    } cases[] = {
        {"\xc1\x92", "??"},           {"\xc0\xaf", "??"},       {"\xe0\x81\x92", "???"},
        {"\xf0\x80\x81\x92", "????"}, {"\xed\xa0\x80", "???"},  {"\xf4\x90\x80\x80", "????"},
        {"\xc3\xa9", "\x82"},         {"\xe2\x94\x80", "\xc4"},
    };
    for (const auto& c : cases) EXPECT_EQ(dos::utf8_to_cp437(c.utf8), c.cp437) << c.cp437;

    std::vector<dos::dir_entry> entries{{"\xc1\x92", {}, dos::entry_type::regular},
                                        {"R", {}, dos::entry_type::regular}};
    dos::assign_dos_names(entries);
    EXPECT_EQ(entries[1].dos, "R");
    EXPECT_NE(entries[0].dos, "R");
}

} // namespace
