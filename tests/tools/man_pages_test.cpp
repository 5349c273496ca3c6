// The manual pages format without a single groff warning and have the sections a reader
// looks for.
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

struct output {
    int status;
    std::string text;
};

// Both output streams end up in text, so a caller sees diagnostics there too; search_path lets a
// bare name such as groff be found on the PATH.
output run(const std::vector<std::string>& argv) {
    test_support::run_options how;
    how.search_path = true;
    how.merge_stderr = true;
    test_support::run_outcome r = test_support::run_program(argv, how);
    return {r.status, std::move(r.out)};
}

} // namespace

TEST(man_pages, format_cleanly_with_their_sections) {
    struct page {
        const char* name;
        std::vector<const char*> sections;
    } pages[] = {
        {"tindral.1", {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "FILES", "EXAMPLES"}},
        {"pakpeek.1", {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "EXAMPLES"}},
        {"tindral-index.1",
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES"}},
        {"tindral-query.1",
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES"}},
    };
    for (const page& p : pages) {
        SCOPED_TRACE(p.name);
        std::string path = std::string(TEST_SRC_DIR) + "/man/" + p.name;
        // With -z groff formats the page but prints none of it, so whatever is left in text is a
        // diagnostic. The status alone would not do, since groff still exits with 0 after a
        // warning.
        output o = run({"groff", "-ww", "-man", "-z", path});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.text, "") << "groff warnings";
        std::ifstream f(path);
        std::ostringstream s;
        s << f.rdbuf();
        // A heading counts only as a whole line, so .SH "EXIT STATUS" in quotes would not be
        // found.
        for (const char* section : p.sections)
            EXPECT_NE(s.str().find(std::string("\n.SH ") + section + "\n"), std::string::npos)
                << section;
    }
}

// The example of a tab-separated report keeps its fields apart when the page is rendered.
TEST(man_pages, pakpeek_tsv_example_renders_with_its_tabs) {
    const std::string path = std::string(TEST_SRC_DIR) + "/man/pakpeek.1";
    // -P-c hands -c to the terminal driver, which then writes no colour or style escape sequences
    // that could land inside the row.
    const output o = run({"groff", "-man", "-Tascii", "-P-c", path});
    ASSERT_EQ(o.status, 0);
    const std::size_t at = o.text.find("/srv/dos/GAME.EXE");
    ASSERT_NE(at, std::string::npos);
    const std::string row = o.text.substr(at, o.text.find('\n', at) - at);
    // The blank after each field is the point: with a lost tab the name would run straight into
    // the next field.
    EXPECT_NE(row.find("GAME.EXE "), std::string::npos) << row;
    EXPECT_NE(row.find(" lzexe "), std::string::npos) << row;
    EXPECT_NE(row.find(" 0.91"), std::string::npos) << row;
}

// Every long option that a program's --help lists (printed from its table of options) is
// told of in its manual page, where a dash is written "\-".
TEST(man_pages, tell_of_every_option_of_the_help) {
    for (const char* program : {"tindral", "tindral-index", "tindral-query", "pakpeek"}) {
        SCOPED_TRACE(program);
        const output help = run({std::string(TEST_BIN_DIR) + "/" + program, "--help"});
        ASSERT_EQ(help.status, 0) << help.text;
        std::ifstream f(std::string(TEST_SRC_DIR) + "/man/" + program + ".1");
        std::ostringstream page;
        page << f.rdbuf();
        std::size_t options = 0;
        // Each round resumes at + 2, so the body leaves at two short of where the search should go
        // on: "--help" found at 10 has end 16, at becomes 14, and the next search starts at 16.
        for (std::size_t at = help.text.find("--"); at != std::string::npos;
             at = help.text.find("--", at + 2)) {
            // The name stops at the first character that is neither a lower-case letter nor a
            // dash, so "--name=X" gives "--name".
            std::size_t end = at + 2;
            while (
                end < help.text.size() &&
                (std::islower(static_cast<unsigned char>(help.text[end])) || help.text[end] == '-'))
                ++end;
            if (end == at + 2) continue; // the "--" that ends the options
            std::string escaped;
            for (char c : help.text.substr(at, end - at))
                escaped += c == '-' ? "\\-" : std::string(1, c);
            EXPECT_NE(page.str().find(escaped), std::string::npos)
                << help.text.substr(at, end - at);
            ++options;
            at = end - 2;
        }
        // Without this floor, a help text with no "--" in it would pass with nothing compared.
        EXPECT_GE(options, 4u) << "the help names its options";
    }
}
