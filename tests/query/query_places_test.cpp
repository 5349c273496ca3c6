// Where tindral-query takes its data from and what it says of files it cannot use: a name
// that is here in any form is here, and the installed database is never read in its place.
#include "query_process.h"
#include "support/other_user.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include "tindral/format/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::temp_dir;

// tindral-query as installed in a prefix of its own, with an installed spelling database of
// one word, and a folder to run it in.
class query_places : public testing::Test {
  protected:
    void SetUp() override {
        prefix.dir("bin");
        fs::copy_file(TEST_BIN_DIR "/tindral-query", prefix / "bin/tindral-query");
        const std::string db = prefix.file("share/tindral/spelling");
        prefix.write("share/tindral/spelling/KELVORA.DAT",
                     tindral::format::data_line("light", "i", "ight", "ght") + "\r\n");
        const query_test::result built = query_test::run_program("tindral-index", {db}, db);
        ASSERT_EQ(built.status, 0) << built.err;
        for (const char* dir : {"", "share", "share/tindral", "share/tindral/spelling"})
            fs::permissions(prefix / dir, fs::perms::all);
        fs::permissions(here.path(), fs::perms::all);
    }

    test_support::run_outcome query(bool as_other_user = false) const {
        test_support::run_options how;
        how.cwd = here.str();
        if (as_other_user) how.in_child = [] { return test_support::become_other_user(); };
        return test_support::run_program({prefix.file("bin/tindral-query"), "rime", "ight"}, how);
    }

    temp_dir prefix{"tq"};
    temp_dir here{"tq"};
};

TEST_F(query_places, the_installed_database_is_read_where_nothing_is_here) {
    const test_support::run_outcome r = query();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "light\n");
}

// A settings file or data file here that cannot be read is said, with status 1.
TEST_F(query_places, what_is_here_but_cannot_be_read_is_refused) {
    const struct {
        const char* what;
        std::function<void(const temp_dir&)> make;
        const char* said;
    } cases[] = {
        {"settings folder", [](const temp_dir& d) { d.dir("KELVORA.INI"); },
         "KELVORA.INI: not a regular file (a directory); "},
        {"settings FIFO", [](const temp_dir& d) { d.make_fifo("KELVORA.INI"); },
         "KELVORA.INI: not a regular file (a FIFO); "},
        {"settings link to nothing",
         [](const temp_dir& d) { fs::create_symlink(d / "gone", d / "KELVORA.INI"); },
         "KELVORA.INI: a symbolic link to nothing; "},
        {"data link to nothing",
         [](const temp_dir& d) { fs::create_symlink(d / "gone", d / "KELVORA.DAT"); },
         "/KELVORA.DAT: a symbolic link to nothing; "},
        {"data folder", [](const temp_dir& d) { d.dir("kelvora.dat"); },
         "/KELVORA.DAT: not a regular file (a directory); "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : here.names()) fs::remove_all(here / name);
        c.make(here);
        const test_support::run_outcome r = query();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("tindral-query: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

TEST_F(query_places, a_settings_file_that_may_not_be_read_is_refused) {
    SKIP_UNLESS_OTHER_USER();
    here.write("KELVORA.INI", "C:\\NOWHERE\r\n", 0);
    const test_support::run_outcome r = query(true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("tindral-query: KELVORA.INI: not readable; ", 0), 0u) << r.err;
}

} // namespace
