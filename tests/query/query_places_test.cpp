// Where tindral-query takes its data from and what it says of files it cannot use: a name
// that is here in any form is here, and the installed database is never read in its place;
// a set being rebuilt is read as it was before or as the rebuild leaves it.
#include "query_process.h"
#include "support/other_user.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include "tindral/format/data_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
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
        {"empty settings", [](const temp_dir& d) { d.write("KELVORA.INI", ""); },
         "KELVORA.INI: names no folder (its first line is empty); "},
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

// A working folder that may not be read cannot tell whether anything is here: said, never
// passed over for the installed database.
TEST_F(query_places, a_working_folder_that_may_not_be_read_is_refused) {
    SKIP_UNLESS_OTHER_USER();
    for (const fs::perms mode : {fs::perms::owner_write | fs::perms::owner_exec |
                                     fs::perms::group_exec | fs::perms::others_exec,
                                 fs::perms::none}) {
        SCOPED_TRACE(static_cast<int>(mode));
        fs::permissions(here.path(), mode);
        const test_support::run_outcome r = query(true);
        fs::permissions(here.path(), fs::perms::all);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("tindral-query: KELVORA.INI: its folder cannot be read, so whether "
                              "it is there cannot be told; ",
                              0),
                  0u)
            << r.err;
    }
}

// A list of n words of one syllable, each keyed apart from the others.
std::string word_list(int n, char vowel) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += char('b' + i % 20);
        out += vowel;
        out += char('b' + i / 20 % 20);
        out += char('b' + i / 400 % 20);
        out += '\n';
    }
    return out;
}

// Reads while the set is rebuilt from one list and the other, again and again, by readers
// at once: every read answers, from one whole set.
TEST(query_beside_a_rebuild, every_read_gets_a_whole_set) {
    temp_dir d{"tq"};
    d.write("small", word_list(300, 'a'));
    d.write("large", word_list(3900, 'o'));
    d.dir("db");
    ASSERT_EQ(
        query_test::run_program("tindral-index", {"--from-words", "small", "db"}, d.str()).status,
        0);
    std::atomic<bool> done = false;
    std::atomic<int> failed_builds = 0;
    std::thread rebuilds([&] {
        for (int i = 0; i < 60; ++i)
            if (query_test::run_program("tindral-index",
                                        {"--from-words", i % 2 ? "small" : "large", "db"}, d.str())
                    .status != 0)
                ++failed_builds;
        done = true;
    });
    std::atomic<int> reads = 0;
    std::vector<std::string> refused[4];
    std::vector<std::thread> readers;
    for (auto& said : refused)
        readers.emplace_back([&] {
            for (int n = 0; n < 1000 && !done; ++n, ++reads) {
                const query_test::result r =
                    query_test::run_program("tindral-query", {"--data", "db", "--count"}, d.str());
                if (r.status != 0 || (r.out != "300\n" && r.out != "3900\n"))
                    said.push_back(r.out + r.err);
            }
        });
    for (auto& t : readers) t.join();
    rebuilds.join();
    EXPECT_EQ(failed_builds, 0);
    EXPECT_GT(reads, 0);
    for (const auto& said : refused) EXPECT_EQ(said, std::vector<std::string>{});
}

// While a writer holds the folder, a read waits for it and then reads what it left.
TEST(query_beside_a_rebuild, a_read_waits_for_the_writer) {
    temp_dir d{"tq"};
    d.write("small", word_list(30, 'a'));
    d.write("large", word_list(390, 'o'));
    d.dir("db");
    d.dir("next");
    for (const char* dir : {"db", "next"})
        ASSERT_EQ(query_test::run_program("tindral-index",
                                          {"--from-words", dir[0] == 'd' ? "small" : "large", dir},
                                          d.str())
                      .status,
                  0);
    const int held = ::open(d.file("db").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0); // as a run of tindral-index holds it
    query_test::result r;
    std::thread read([&] {
        r = query_test::run_program("tindral-query", {"--data", "db", "--count"}, d.str());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The new set, its data file first: half of it would be refused.
    for (const char* name :
         {"KELVORA.DAT", "ASSON.NDX", "RIME.NDI", "RIME.NDX", "SUFFIX.NDI", "SUFFIX.NDX"})
        fs::copy_file(d / "next" / name, d / "db" / name, fs::copy_options::overwrite_existing);
    ::close(held);
    read.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "390\n");
}

// An index file that is there but cannot be read is said as it is, by the reader and by the
// builder's check alike: a FIFO or a device is no regular file, one of mode 000 is not
// readable to a user; neither is "not found".
TEST(query_index_files, one_that_cannot_be_read_is_said_as_it_is) {
    const struct {
        const char* what;
        std::function<void(const temp_dir&)> make;
        const char* said;
        bool as_other_user;
    } cases[] = {
        {"FIFO",
         [](const temp_dir& d) {
             fs::remove(d / "db/RIME.NDX");
             d.make_fifo("db/RIME.NDX");
         },
         "db/RIME.NDX: not a regular file (a FIFO)", false},
        {"device",
         [](const temp_dir& d) {
             fs::remove(d / "db/RIME.NDX");
             fs::create_symlink("/dev/null", d / "db/RIME.NDX");
         },
         "db/RIME.NDX: not a regular file (a device)", false},
        {"mode 000", [](const temp_dir& d) { fs::permissions(d / "db/RIME.NDX", fs::perms::none); },
         "db/RIME.NDX: not readable", true},
    };
    std::string skipped; // a case that needs the other user, where there is none
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.as_other_user && !test_support::no_other_user().empty()) {
            skipped = c.what;
            continue;
        }
        temp_dir d{"tq"};
        d.write("words", word_list(30, 'a'));
        d.dir("db");
        ASSERT_EQ(query_test::run_program("tindral-index", {"--from-words", "words", "db"}, d.str())
                      .status,
                  0);
        c.make(d);
        test_support::run_options how;
        how.cwd = d.str();
        if (c.as_other_user) how.in_child = [] { return test_support::become_other_user(); };
        const auto program = [&](const char* name) {
            const std::string built = std::string(TEST_BIN_DIR) + "/" + name;
            return c.as_other_user ? test_support::reachable_copy(built) : built;
        };
        test_support::run_outcome r =
            test_support::run_program({program("tindral-query"), "--data", "db", "--count"}, how);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("tindral-query: ") + c.said +
                             "; run tindral-index db to rebuild its indexes\n");
        r = test_support::run_program({program("tindral-index"), "--check", "db"}, how);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("tindral-index: ") + c.said + "\n");
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped << ": " << test_support::no_other_user();
}

// A pronunciation table given that is a folder or a device is refused as no file, not read
// as a table without the word.
TEST(query_index_files, a_pronunciation_table_that_is_no_file_is_refused) {
    temp_dir d{"tq"};
    d.write("words", word_list(30, 'a'));
    ASSERT_EQ(query_test::run_program("tindral-index", {"--from-words", "words"}, d.str()).status,
              0);
    d.dir("folder");
    const std::pair<std::string, const char*> cases[] = {
        {d.file("folder"), "not a regular file (a directory)"},
        {"/dev/null", "not a regular file (a device)"},
    };
    for (const auto& [table, why] : cases) {
        const query_test::result r = query_test::run_program(
            "tindral-query", {"--by-sound", "--pronunciations", table, "--word", "zzyzx"}, d.str());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tindral-query: " + table + ": " + why +
                             "; give --pronunciations the table's file\n");
    }
}

} // namespace
