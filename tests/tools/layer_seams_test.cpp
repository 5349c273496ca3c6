// The include check run on the layer rules that this build wrote, over a small tree laid
// out as the project is: each row is one include across a seam between the targets, which
// the rules refuse or allow. A target that links more than it should shows up here as a
// refused include that passes.
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using test_support::temp_dir;

namespace {

struct seam {
    const char* name;
    const char* from;   // the including file
    const char* target; // the file it includes
    bool refused;
};

void PrintTo(const seam& s, std::ostream* os) {
    *os << s.name;
}

// The build's rules with the root moved to dir/tree.
std::string rules_for(const temp_dir& dir) {
    std::istringstream in(test_support::read_file(TEST_BIN_DIR "/include_rules.txt"));
    std::string out = "root " + dir.str() + "/tree\n";
    for (std::string line; std::getline(in, line);)
        if (line.rfind("root ", 0) != 0) out += line + "\n";
    return out;
}

class layer_seams : public testing::TestWithParam<seam> {};

TEST_P(layer_seams, are_kept_by_the_build_rules) {
    const seam& s = GetParam();
    temp_dir dir;
    const std::string rules = rules_for(dir);
    ASSERT_NE(rules.find("\nlayer platform/terminal "), std::string::npos) << rules;
    dir.write("rules", rules);
    dir.write(std::string("tree/") + s.target, "#pragma once\n");
    dir.write(std::string("tree/") + s.from, std::string("#include \"") + s.target + "\"\n");
    test_support::run_options how;
    how.merge_stderr = true;
    const test_support::run_outcome r =
        test_support::run_program({TEST_BIN_DIR "/include_check", dir.file("rules")}, how);
    if (s.refused) {
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(std::string(s.from) + ":1: error: includes " + s.target),
                  std::string::npos)
            << r.out;
    } else {
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, "");
    }
}

const seam seams[] = {
    {"text_uses_no_files", "platform/text/a.cpp", "platform/files/drive.h", true},
    {"text_uses_no_system", "platform/text/a.cpp", "platform/system/clock.h", true},
    {"system_uses_no_text", "platform/system/a.cpp", "platform/text/cp437.h", true},
    {"output_uses_no_files", "platform/output/a.cpp", "platform/files/output_file.h", true},
    {"files_use_no_output", "platform/files/a.cpp", "platform/output/spooler.h", true},
    {"files_use_no_terminal", "platform/files/a.cpp", "platform/terminal/screen.h", true},
    {"terminal_uses_no_output", "platform/terminal/a.cpp", "platform/output/printer.h", true},
    {"words_use_no_terminal", "tindral/words/a.cpp", "platform/terminal/screen.h", true},
    {"rhymes_use_no_terminal", "tindral/rhymes/a.cpp", "platform/terminal/keyboard.h", true},
    {"query_uses_no_terminal", "query/a.cpp", "platform/terminal/screen.h", true},
    {"pakpeek_uses_no_terminal", "pakpeek/a.cpp", "platform/terminal/screen.h", true},
    {"the_index_builder_uses_no_terminal", "index/a.cpp", "platform/terminal/screen.h", true},
    {"terminal_uses_files", "platform/terminal/a.cpp", "platform/files/drive.h", false},
    {"files_use_text", "platform/files/a.cpp", "platform/text/cp437.h", false},
    {"query_uses_output", "query/a.cpp", "platform/output/checked_stdio.h", false},
    {"the_dialogue_uses_the_terminal", "tindral/frame/a.cpp", "platform/terminal/screen.h", false},
};

INSTANTIATE_TEST_SUITE_P(build_rules, layer_seams, testing::ValuesIn(seams),
                         [](const testing::TestParamInfo<seam>& i) { return i.param.name; });

} // namespace
