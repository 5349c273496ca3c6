#include "pakpeek/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandPatterns, OnePerArgumentTrimmedOfBlanksAndTabs) {
    struct row {
        std::vector<std::string> args;
        std::vector<std::string> patterns;
    };
    const row rows[] = {
        {{}, {}},
        {{"", " ", "\t \t"}, {}},
        {{"a*.exe"}, {"a*.exe"}},
        // Blanks and tabs inside an argument are part of the name; case stays as typed.
        {{"  My Installer.exe\t", "data.backup.exe"}, {"My Installer.exe", "data.backup.exe"}},
        {{"A.EXE    B.EXE"}, {"A.EXE    B.EXE"}},
        {{"a\tb", "", "@list "}, {"a\tb", "@list"}},
        {{std::string(300, 'a')}, {std::string(300, 'a')}},
    };
    for (const row& r : rows) EXPECT_EQ(pakpeek::command_patterns(r.args), r.patterns);
}

} // namespace
