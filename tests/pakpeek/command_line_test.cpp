#include "pakpeek/command_line.h"

#include <gtest/gtest.h>

namespace {

using pakpeek::make_command_text;
using pakpeek::next_word;

TEST(CommandText, JoinsTrimsTheFrontAndUpperCasesOnlyLetters) {
    struct row {
        std::vector<std::string> args;
        std::string text;
    };
    const row rows[] = {
        {{}, ""},
        {{"", ""}, ""},
        {{" \t "}, ""},
        {{"a*.exe"}, "A*.EXE"},
        {{"  c:\\tools\\a*.exe", "@list "}, "C:\\TOOLS\\A*.EXE @LIST "},
        {{"\tx", "y"}, "X Y"},
        // Only a..z change: bytes of the DOS code page above 127 stay as they are.
        {{"\x84t\xe9.exe"}, "\x84T\xe9.EXE"},
        // No limit of the DOS command tail: a long line stays whole.
        {{std::string(300, 'a')}, std::string(300, 'A')},
    };
    for (const row& r : rows) EXPECT_EQ(make_command_text(r.args), r.text) << r.text;
}

std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    std::string_view w;
    while (next_word(text, pos, w)) words.emplace_back(w);
    return words;
}

TEST(CommandText, WordsEndAtSpacesButNotAtTabs) {
    struct row {
        std::string text;
        std::vector<std::string> words;
    };
    const row rows[] = {
        {"", {}},
        {"A.EXE", {"A.EXE"}},
        {"A.EXE    B.EXE", {"A.EXE", "B.EXE"}},
        {"A.EXE\tB.EXE", {"A.EXE\tB.EXE"}},
        {"A.EXE \t B.EXE", {"A.EXE", "B.EXE"}},
        {"A.EXE   ", {"A.EXE"}},
        {"@ @LIST *.EXE", {"@", "@LIST", "*.EXE"}},
    };
    for (const row& r : rows) EXPECT_EQ(words_of(r.text), r.words) << r.text;
}

} // namespace
