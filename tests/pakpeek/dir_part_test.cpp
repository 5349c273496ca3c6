/*
 * Compares the directory part of file patterns with the text up to and including their last
 * separator: B:/DBF/X*.EXE gives B:/DBF/, and a pattern without a separator gives the empty text.
 */
#include "pakpeek/search.h"

#include <gtest/gtest.h>

namespace {

TEST(DirPart, EndsAtTheLastColonBackslashOrSlash) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"", ""},
        {"*.EXE", ""},
        {"B:\\DBF\\X*.EXE", "B:\\DBF\\"},
        {"B:X*.EXE", "B:"},
        {"\\X*.EXE", "\\"},
        {"B:/DBF/X*.EXE", "B:/DBF/"},
        {"SUB/DEEP\\X.EXE", "SUB/DEEP\\"},
        {"\\TOOLS.EXE\\*.*", "\\TOOLS.EXE\\"},
        {"C:", "C:"},
        {"c:\\tools\\", "c:\\tools\\"},
    };
    for (const auto& [pattern, dir] : rows) EXPECT_EQ(pakpeek::dir_part(pattern), dir) << pattern;
}

} // namespace
