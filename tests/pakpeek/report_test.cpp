/*
 * Compares the texts a user sees, and the exit status, with literal expectations. The line and
 * summary functions are called directly with made-up names and counts. The end of a run is tested
 * on a run_state filled in by hand, so no file has to be searched to reach a large count.
 */
#include "pakpeek/report.h"

#include "support/pakpeek_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using pakpeek::verdict;

TEST(Report, HelpTextIsByteExact) {
    std::ostringstream out;
    pakpeek::write_help(out);
    EXPECT_EQ(out.str(), test_support::pakpeek_text::help());
}

TEST(Report, NameFieldShowsBlanksForItsNuls) {
    using namespace std::string_literals;
    // The first file of a run is followed by NULs, later ones by a NUL and spaces; both
    // print as the same 13 columns. A NUL in the directory part is not the field's.
    EXPECT_EQ(pakpeek::report_line("SUB\\A.EXE\0\0\0\0\0\0\0\0"s, verdict::lzexe),
              "SUB\\A.EXE         Is an LZEXE file");
    EXPECT_EQ(pakpeek::report_line("SUB\\A.EXE\0       "s, verdict::regular),
              "SUB\\A.EXE         Is a regular file");
    EXPECT_EQ(pakpeek::report_line("X\0\\ABCDEFGH.EXE\0"s, verdict::unreadable),
              "X?\\ABCDEFGH.EXE  Is not readable");
}

TEST(Report, ControlBytesPrintAsQuestionMarks) {
    using namespace std::string_literals;
    EXPECT_EQ(pakpeek::report_line("\x1b]0;PWNED\a\x1b[2J\\A.EXE\0       "s, verdict::lzexe),
              "?]0;PWNED??[2J\\A.EXE         Is an LZEXE file");
    // The five control bytes, 7Fh among them, are replaced; 80h and FFh pass unchanged. The blank
    // before b also ends the escape, which would otherwise take b as another hex digit.
    EXPECT_EQ(pakpeek::printable("a\x01\t\r\n\x7f\x80\xff b"), "a?????\x80\xff b");
    std::ostringstream err;
    pakpeek::write_not_found(err, "\x1b[2JNOSUCH.EXE");
    EXPECT_EQ(err.str(), "pakpeek: ?[2JNOSUCH.EXE: no such file\n");
}

TEST(Report, SummaryAndExitStatus) {
    struct row {
        std::int64_t count;
        std::string line;
        int status;
    };
    const row rows[] = {
        {0, "Found 0  Files compressed with LZEXE", 0},
        {1, "Found 1  Files compressed with LZEXE", 1},
        {255, "Found 255  Files compressed with LZEXE", 255},
        {256, "Found 256  Files compressed with LZEXE", 255},
        // Far beyond what a 16-bit count holds: still counted, still not an all-clear.
        {70000, "Found 70000  Files compressed with LZEXE", 255},
    };
    // The line gives the full count while the status stops at 255: a process status keeps eight
    // bits, so 256 passed on as it is would read as 0, no file found.
    for (const row& r : rows) {
        EXPECT_EQ(pakpeek::summary_line(r.count), r.line);
        EXPECT_EQ(pakpeek::exit_status(r.count), r.status) << r.count;
    }
}

// The closing text depends on whether a pattern was examined, not on the count: without one there
// is no summary, and the status is 0.
TEST(Report, FinishRunWithoutAnExaminedPattern) {
    dos::drive disk("/");
    std::ostringstream out;
    pakpeek::run_state state(disk, out, out);
    EXPECT_EQ(pakpeek::finish_run(state), 0);
    EXPECT_EQ(out.str(), "No matching files\r\n");

    std::ostringstream out2;
    pakpeek::run_state examined(disk, out2, out2);
    // Set by hand in place of a search, and needed for the summary line to appear.
    examined.pattern_examined = 1;
    examined.lz_count = 40000;
    EXPECT_EQ(pakpeek::finish_run(examined), 255);
    EXPECT_EQ(out2.str(), "\r\nFound 40000  Files compressed with LZEXE\r\n");
}

} // namespace
