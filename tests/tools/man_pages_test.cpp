// The manual pages format without a single groff warning and have the sections a reader
// looks for.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

struct output {
    int status;
    std::string text;
};

output run(const std::string& command) {
    output o{-1, {}};
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return o;
    char buf[4096];
    for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, p)) > 0;) o.text.append(buf, got);
    int ws = ::pclose(p);
    o.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    return o;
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
        output o = run("groff -ww -man -z '" + path + "'");
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.text, "") << "groff warnings";
        std::ifstream f(path);
        std::ostringstream s;
        s << f.rdbuf();
        for (const char* section : p.sections)
            EXPECT_NE(s.str().find(std::string("\n.SH ") + section + "\n"), std::string::npos)
                << section;
    }
}
