// The manual pages format without a single groff warning and have the sections a reader
// looks for.
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

struct output {
    int status;
    std::string text;
};

// Merges stderr into the returned text, since groff reports its warnings there; the caller can
// then check status and messages together.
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
        // With -z groff formats the page but prints nothing of it, so whatever text comes back is
        // a diagnostic; -ww turns on every warning. A warning alone need not change the exit
        // status, hence the two checks.
        output o = run({"groff", "-ww", "-man", "-z", path});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.text, "") << "groff warnings";
        std::ifstream f(path);
        std::ostringstream s;
        s << f.rdbuf();
        // The line breaks on both sides make the heading a whole source line: .SH EXIT STATUS
        // matches, .SH "EXIT STATUS" in quotes does not.
        for (const char* section : p.sections)
            EXPECT_NE(s.str().find(std::string("\n.SH ") + section + "\n"), std::string::npos)
                << section;
    }
}

// The example of a tab-separated report keeps its fields apart when the page is rendered.
TEST(man_pages, pakpeek_tsv_example_renders_with_its_tabs) {
    const std::string path = std::string(TEST_SRC_DIR) + "/man/pakpeek.1";
    // -P-c passes -c to the terminal driver, which then emits no colour escape sequences that
    // could break up the strings searched for.
    const output o = run({"groff", "-man", "-Tascii", "-P-c", path});
    ASSERT_EQ(o.status, 0);
    const std::size_t at = o.text.find("/srv/dos/GAME.EXE");
    ASSERT_NE(at, std::string::npos);
    // On a last line without a line end, npos minus at still exceeds what is left, so substr stops
    // at the end of the text.
    const std::string row = o.text.substr(at, o.text.find('\n', at) - at);
    EXPECT_NE(row.find("GAME.EXE "), std::string::npos) << row;
    EXPECT_NE(row.find(" lzexe "), std::string::npos) << row;
    EXPECT_NE(row.find(" 0.91"), std::string::npos) << row;
}
