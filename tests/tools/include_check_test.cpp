// The build's include check on small trees: lo may use only itself, hi itself and lo; and a
// tree shaped like the program's, where a core is used by a frame, the data and present
// layers each stand on the frame but not on each other, a menu tops them, and a face (a
// second program) stands on the core alone.
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using test_support::temp_dir;

namespace {

// Each case writes a small source tree into a temporary folder, runs the built include_check on
// it, and compares the exit status and the printed text with what the case expects. The table at
// the end feeds one parameterised test, which writes the files under tree/ and hands the folder to
// run_check. That helper adds the same rules file for every case, beside the tree and not in it,
// and merges both output streams. A new case is therefore just one more table entry, as long as
// its folders fit the shared rules.
struct check_case {
    const char* name;
    // Path under tree/ and file text. A path may lie in a folder that no rule names, such as
    // third/x.h, to stand for outside code.
    std::vector<std::pair<const char*, const char*>> files;
    int status;
    // Left empty, it demands that the check print nothing at all.
    std::vector<const char*> said; // each somewhere in what the check prints
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// check_case; without it a failure would show the parameter as raw bytes.
void PrintTo(const check_case& c, std::ostream* os) {
    *os << c.name;
}

struct run_result {
    int status = -1;
    std::string err; // with what it prints on its standard output
};

run_result run_check(const temp_dir& dir) {
    std::string rules = "root ";
    rules += dir.str();
    // The first word after "layer" names the folder, and the rest are the folders it may use,
    // itself included. Their order shows in the messages: "layer data data frame core" gives "may
    // use only data/ frame/ core/". Most trees lack most of these folders, so the check has to
    // accept a layer with no files.
    rules += "/tree\nsearch .\nlayer lo lo\nlayer hi hi lo\n"
             "layer core core\nlayer frame frame core\nlayer data data frame core\n"
             "layer present present frame core\nlayer menu menu data present frame core\n"
             "layer face face core\n";
    dir.write("rules", rules);
    test_support::run_options how;
    how.merge_stderr = true;
    const test_support::run_outcome r =
        test_support::run_program({TEST_BIN_DIR "/include_check", dir.file("rules")}, how);
    return {r.status, r.out};
}

class include_check : public testing::TestWithParam<check_case> {};

TEST_P(include_check, passes_or_names_the_line_at_fault) {
    const check_case& c = GetParam();
    temp_dir dir;
    for (const auto& [name, text] : c.files) dir.write(std::string("tree/") + name, text);
    run_result r = run_check(dir);
    EXPECT_EQ(r.status, c.status) << r.err;
    // With nothing in said, the loop below would run zero times and let unexpected output pass.
    if (c.said.empty()) {
        EXPECT_EQ(r.err, "");
    }
    for (const char* text : c.said) EXPECT_NE(r.err.find(text), std::string::npos) << text;
}

// The expected texts hold exact line numbers, so adding a line to a file here shifts them. A
// module is a header and its source together: hi/a.h includes hi/c.h and hi/c.cpp includes hi/a.h,
// which is no loop of headers but still the cycle hi/a -> hi/c -> hi/a.
const check_case cases[] = {
    {"downward_own_folder_system_and_outside_files_pass",
     {{"lo/b.h", "#pragma once\n#include <vector>\n"},
      {"lo/b.cpp", "#include \"b.h\"\n#include \"lo/b.h\"\n"},
      {"hi/a.h", "#pragma once\n#include \"lo/b.h\"\n#include \"third/x.h\"\n"},
      {"hi/a.cpp", "#include \"a.h\"\n  #  include \"hi/a.h\"\n"},
      {"third/x.h", "#include \"hi/a.h\"\n"}},
     0,
     {}},
    {"upward_include_fails",
     {{"hi/a.h", "#pragma once\n"}, {"lo/b.cpp", "// uses a\n#include \"hi/a.h\"\n"}},
     1,
     {"lo/b.cpp:2: error: includes hi/a.h, but files under lo/ may use only lo/\n"}},
    {"upward_include_by_a_relative_path_fails",
     {{"hi/a.h", "#pragma once\n"}, {"lo/deep/b.cpp", "#include \"../../hi/a.h\"\n"}},
     1,
     {"lo/deep/b.cpp:1: error: includes hi/a.h"}},
    {"cycle_between_modules_fails",
     {{"hi/a.h", "#include \"hi/c.h\"\n"},
      {"hi/a.cpp", "#include \"a.h\"\n"},
      {"hi/c.h", "#pragma once\n"},
      {"hi/c.cpp", "#include \"c.h\"\n#include \"hi/a.h\"\n"}},
     1,
     {"error: include cycle: hi/a -> hi/c -> hi/a\n", "hi/a.h:1: includes hi/c\n",
      "hi/c.cpp:2: includes hi/a\n"}},
    {"cycle_across_three_modules_and_two_layers_fails",
     {{"lo/x.h", "#include \"lo/y.h\"\n"},
      {"lo/y.h", "#pragma once\n"},
      {"lo/z.h", "#pragma once\n"},
      {"lo/y.cpp", "#include \"lo/z.h\"\n"},
      {"lo/z.cpp", "#include \"lo/x.h\"\n"},
      {"hi/a.cpp", "#include \"lo/x.h\"\n"}},
     1,
     {"include cycle: lo/x -> lo/y -> lo/z -> lo/x\n"}},
    {"folders_using_each_other_fail_without_a_module_cycle",
     {{"hi/x/a.cpp", "#include \"hi/y/b.h\"\n"},
      {"hi/y/b.h", "#pragma once\n"},
      {"hi/y/c.cpp", "#include \"c.h\"\n#include \"../x/d.h\"\n"},
      {"hi/y/c.h", "#pragma once\n"},
      {"hi/x/d.h", "#pragma once\n"}},
     1,
     {"hi/x/a.cpp:1: error: folder cycle: hi/x -> hi/y -> hi/x\n",
      "hi/y/c.cpp:2: includes hi/x\n"}},
    {"a_layer_using_its_sibling_fails",
     {{"present/display.h", "#pragma once\n#include \"frame/program.h\"\n"},
      {"frame/program.h", "#pragma once\n#include \"core/words.h\"\n"},
      {"core/words.h", "#pragma once\n"},
      {"data/words.cpp", "#include \"frame/program.h\"\n#include \"present/display.h\"\n"}},
     1,
     {"data/words.cpp:2: error: includes present/display.h, but files under data/ may use only "
      "data/ frame/ core/\n"}},
    {"a_second_face_using_the_dialogue_fails",
     {{"menu/menu.h", "#pragma once\n"},
      {"core/load.h", "#pragma once\n"},
      {"face/run.cpp", "#include \"core/load.h\"\n#include \"menu/menu.h\"\n"}},
     1,
     {"face/run.cpp:2: error: includes menu/menu.h, but files under face/ may use only face/ "
      "core/\n"}},
    {"an_angle_bracket_include_of_a_tree_file_is_checked",
     {{"hi/a.h", "#pragma once\n"},
      {"lo/b.h", "#pragma once\n#include <lo/c.h>\n#include <string>\n"},
      {"lo/c.h", "#pragma once\n"},
      {"lo/b.cpp", "#include \"b.h\"\n#  include <hi/a.h> // a bypass\n"}},
     1,
     {"lo/b.cpp:2: error: includes hi/a.h, but files under lo/ may use only lo/\n"}},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(trees, include_check, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<check_case>& i) { return i.param.name; });

} // namespace
