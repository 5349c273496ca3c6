// tindral's command line: the answers that need no terminal, the data directory given by
// --data, and the installed databases that an installed tindral opens by itself or by --db.
#include "project_version.h"
#include "support/case_name.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/tty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using test_support::temp_dir;
using test_support::tty;
using test_support::tty_options;

namespace {

const std::string tindral = TEST_BIN_DIR "/tindral";
const std::string menu_row = std::string(17, ' ') + "Assonances, Rimes, Suffixes, [Q]uit?";

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The program with stdin from /dev/null and its output collected: no terminal at all.
test_support::run_outcome run_plain(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    return test_support::run_program(args);
}

struct plain_case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* out_starts; // the first bytes of standard output
    const char* err_starts; // the first line of standard error
};
void PrintTo(const plain_case& c, std::ostream* os) {
    *os << c.what;
}

const std::string usage = "Usage: tindral [--data DIR | --db spelling|sound]\n";

const plain_case plain_cases[] = {
    {"help", {"--help"}, 0, "Usage: tindral [--data DIR | --db spelling|sound]\nBrowse ", ""},
    {"version", {"--version"}, 0, "tindral " TINDRAL_VERSION "\n", ""},
    {"help_after_an_option", {"--db", "sound", "--help"}, 0, "Usage: tindral", ""},
    {"unknown_option", {"--frobnicate"}, 2, "", "tindral: unknown option '--frobnicate'\n"},
    {"unknown_letter", {"-x"}, 2, "", "tindral: unknown option '-x'\n"},
    {"ambiguous_option", {"--d", "x"}, 2, "", "tindral: option '--d' is ambiguous: --data, --db\n"},
    {"missing_value", {"--data"}, 2, "", "tindral: a value is missing after '--data'\n"},
    {"unknown_database",
     {"--db=words"},
     2,
     "",
     "tindral: --db is spelling or sound, not 'words'\n"},
    {"both_places",
     {"--data", ".", "--db", "sound"},
     2,
     "",
     "tindral: --data and --db exclude each other\n"},
    {"an_argument", {"words"}, 2, "", "tindral: unexpected argument 'words'\n"},
    {"no_data_there",
     {"--data", "/nonexistent/words"},
     1,
     "",
     "tindral: /nonexistent/words/KELVORA.DAT: not found\n"},
};

// Every program's standard output ends through one checked path: a write that fails (a
// full disk, a closed descriptor) is said in one line and fails the run with the status
// each man page gives; a closed descriptor that nothing was meant for fails nothing.
TEST(every_program, fails_a_failed_write) {
    temp_dir set;
    for (const auto& e : fs::directory_iterator(TEST_BIN_DIR "/sample"))
        fs::copy_file(e.path(), set.path() / e.path().filename());
    const auto to_full = [] {
        const int fd = open("/dev/full", O_WRONLY);
        return fd >= 0 && dup2(fd, 1) == 1 && close(fd) == 0;
    };
    const auto closed = [] { return close(1) == 0; };
    const std::string full = ": standard output: No space left on device\n";
    const std::string bad = ": standard output: Bad file descriptor\n";
    struct write_case {
        std::vector<std::string> argv;
        std::function<bool()> out;
        int status;
        std::string err; // behind the program's name
    };
    const std::string bin = TEST_BIN_DIR "/";
    const write_case cases[] = {
        {{"tindral-index", set.str()}, to_full, 1, full},
        {{"tindral-index", "--check", set.str()}, to_full, 1, full},
        {{"tindral-index", "--help"}, to_full, 1, full},
        {{"tindral-index", "--version"}, closed, 1, bad},
        {{"tindral-index", "--frobnicate"}, closed, 2, ": unknown option --frobnicate\n"},
        {{"tindral", "--help"}, to_full, 1, full},
        {{"tindral", "--version"}, closed, 1, bad},
        {{"tindral", "--frobnicate"}, closed, 2, ": unknown option '--frobnicate'\n"},
        {{"tindral-query", "--help"}, to_full, 1, full},
        {{"tindral-query", "--data", set.str(), "rime", "ain"}, closed, 1, bad},
        {{"pakpeek", "--version"}, to_full, 255, full},
    };
    for (const write_case& c : cases) {
        std::vector<std::string> argv = c.argv;
        SCOPED_TRACE(argv[0] + " " + argv[1]);
        argv[0] = bin + argv[0];
        test_support::run_options how;
        how.in_child = c.out;
        const auto r = test_support::run_program(argv, how);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.starts_with(c.argv[0] + c.err)) << r.err;
    }
}

class tindral_plain : public ::testing::TestWithParam<plain_case> {};

TEST_P(tindral_plain, answers_without_a_terminal) {
    const plain_case& c = GetParam();
    const auto r = run_plain(tindral, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out.substr(0, std::string(c.out_starts).size()), c.out_starts) << r.out;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.err_starts) << r.err;
    // A usage fault shows the usage after its reason.
    if (c.status == 2) {
        EXPECT_NE(r.err.find(usage), std::string::npos) << r.err;
    }
    if (c.status != 0) {
        EXPECT_EQ(r.out, "");
    }
}

INSTANTIATE_TEST_SUITE_P(cases, tindral_plain, ::testing::ValuesIn(plain_cases),
                         test_support::named_by(&plain_case::what));

// Runs a lookup of the title's example key and returns the count row.
std::string example_key_row(tty& t) {
    if (!t.wait_row(6, menu_row)) return "no menu:\n" + t.text();
    t.send("r");
    if (!t.wait_for("Please enter rime")) return "no prompt:\n" + t.text();
    t.send("eel" + test_support::key::enter);
    if (!t.wait_for("in the data.")) return "no count:\n" + t.text();
    return t.row(8);
}

// From the count of a key: no list, no random set, back to the menu, and the end.
void leave(tty& t) {
    t.send("n");
    ASSERT_TRUE(t.wait_for("Random equivalent set")) << t.text();
    t.send("n");
    ASSERT_TRUE(t.wait_for("Please enter rime")) << t.text();
    t.send(test_support::key::enter);
    ASSERT_TRUE(t.wait_row(6, menu_row)) << t.text();
    t.send("q");
    EXPECT_EQ(t.wait_exit(), 0) << t.text();
}

std::string count_row(const std::string& key, const std::string& count) {
    return std::string(15, ' ') + "The rime  \u2550" + key + "\u2550  occurs " + count +
           " in the data.";
}

// The number of words of a rime, as tindral-query counts them.
std::string rime_count(const std::string& query, const std::string& dir) {
    const auto r = run_plain(query, {"--data", dir, "--count", "rime", "eel"});
    if (r.status != 0 || r.out.empty()) return "(" + r.err + ")";
    return r.out.substr(0, r.out.size() - 1) + " times";
}

// --data: a settings file in the current directory that names another place is neither
// read nor replaced, and nothing is asked; both bundled databases hold the title's example.
TEST(tindral_data_option, opens_the_named_folder_without_settings) {
    for (const char* db : {"sample", "sound"}) {
        SCOPED_TRACE(db);
        temp_dir here{"td"};
        here.write("KELVORA.INI", "C:\\NOWHERE\r\n");
        tty t({tindral, "--data", std::string(TEST_BIN_DIR "/") + db},
              tty_options().at(here.str()));
        EXPECT_EQ(example_key_row(t),
                  count_row("eel", rime_count(TEST_BIN_DIR "/tindral-query",
                                              std::string(TEST_BIN_DIR "/") + db)));
        leave(t);
        EXPECT_EQ(here.read("KELVORA.INI"), "C:\\NOWHERE\r\n");
        EXPECT_EQ(here.names(), std::vector<std::string>{"KELVORA.INI"});
    }
}

// An install into a prefix of its own, made once for the cases below.
class installed_tindral : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        prefix_ = new temp_dir("inst");
        const std::string command = "cmake --install " + quoted(TEST_BIN_DIR) + " --prefix " +
                                    quoted(prefix_->str()) + " > /dev/null";
        installed_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        delete prefix_;
        prefix_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed"; }
    static std::string file(const std::string& name) { return prefix_->file(name); }

    static temp_dir* prefix_;
    static bool installed_;
};
temp_dir* installed_tindral::prefix_ = nullptr;
bool installed_tindral::installed_ = false;

TEST_F(installed_tindral, opens_the_installed_spelling_database_where_nothing_says_where) {
    temp_dir empty{"td"};
    tty t({file("bin/tindral")}, tty_options().at(empty.str()));
    EXPECT_EQ(example_key_row(t), count_row("eel", rime_count(file("bin/tindral-query"),
                                                              file("share/tindral/spelling"))));
    leave(t);
    EXPECT_TRUE(empty.names().empty()); // no settings file written
}

TEST_F(installed_tindral, db_sound_opens_the_installed_sound_database) {
    temp_dir empty{"td"};
    tty t({file("bin/tindral"), "--db", "sound"}, tty_options().at(empty.str()));
    EXPECT_EQ(example_key_row(t),
              count_row("eel", rime_count(file("bin/tindral-query"), file("share/tindral/sound"))));
    leave(t);
}

// A settings file, or a data file in the current directory, still decides: the installed
// database is only what is meant where neither says anything.
TEST_F(installed_tindral, a_settings_file_still_leads_to_the_question) {
    temp_dir here{"td"};
    here.write("KELVORA.INI", "C:\\NOWHERE\r\n");
    tty t({file("bin/tindral")}, tty_options().at(here.str()));
    ASSERT_TRUE(t.wait_for(" What drive is KELVORA.DAT on? [default = this one]")) << t.text();
    t.send("q");
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST_F(installed_tindral, a_data_file_here_is_read_before_the_installed_one) {
    temp_dir here{"td"};
    for (const auto& e : fs::directory_iterator(TEST_BIN_DIR "/sound"))
        fs::copy_file(e.path(), here.path() / e.path().filename());
    tty t({file("bin/tindral")}, tty_options().at(here.str()));
    EXPECT_EQ(example_key_row(t),
              count_row("eel", rime_count(file("bin/tindral-query"), TEST_BIN_DIR "/sound")));
    leave(t);
}

} // namespace
