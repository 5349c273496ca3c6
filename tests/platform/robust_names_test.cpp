// Findings of the fuzz targets over DOS names and paths, kept as tests.
#include "platform/dos_files.h"
#include "platform/dos_names.h"

#include "temp_tree.h"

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

    test::temp_tree t;
    const dos::drive d(t.str());
    dos::output_file out;
    ASSERT_EQ(d.create("\\\x80\x01.TXT", out), 0);
    ASSERT_EQ(out.write("x"), 0);
    ASSERT_EQ(out.commit(), 0);
    dos::input_file in;
    EXPECT_EQ(d.open_read("\\\x80\x01.TXT", in), 0);
}

} // namespace
