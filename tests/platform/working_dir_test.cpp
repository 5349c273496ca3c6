// Relative names when the working directory cannot be named: deleted while the program
// runs, or deeper than PATH_MAX. They resolve from the working directory itself, never from
// the root of the drive.
#include "platform/files/drive.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>

namespace {

// The drive of the programs, over the whole host file system.
const dos::drive whole("/");

std::string read_all(dos::input_file& f) {
    std::string out(64, '\0');
    std::size_t got = 0;
    EXPECT_EQ(f.read(out.data(), out.size(), got), 0);
    out.resize(got);
    return out;
}

TEST(WorkingDir, DeletedWhileTheProgramRuns) {
    test_support::temp_dir t;
    t.write("UP.TXT", "up");
    t.dir("GONE");
    test_support::cwd_guard g(t / "GONE");
    ASSERT_EQ(rmdir((t / "GONE").c_str()), 0);

    EXPECT_EQ(whole.current_dir(), "C:.");
    dos::input_file f;
    ASSERT_EQ(whole.open_read("..\\up.txt", f), 0);
    EXPECT_EQ(read_all(f), "up");
    // Nothing can be made in a deleted directory, and nothing is made anywhere else.
    dos::output_file out;
    EXPECT_NE(whole.create("KELVORA.INI", out), 0);
    EXPECT_FALSE(std::filesystem::exists(t / "KELVORA.INI"));
    std::string host;
    EXPECT_EQ(whole.resolve("KELVORA.INI", host), dos::err::file_not_found);
    // Under a root other than "/" such a directory may lie outside the drive.
    const dos::drive below(t.str());
    EXPECT_EQ(below.resolve("..\\UP.TXT", host), dos::err::path_not_found);
}

TEST(WorkingDir, DeeperThanPathMax) {
    test_support::temp_dir t;
    const int top = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(top, 0);
    ASSERT_EQ(chdir(t.path().c_str()), 0);
    const std::string step(200, 'd');
    int depth = 0;
    for (std::size_t length = t.str().size(); length <= PATH_MAX; length += step.size() + 1) {
        ASSERT_EQ(mkdir(step.c_str(), 0755), 0);
        ASSERT_EQ(chdir(step.c_str()), 0);
        ++depth;
    }
    {
        std::ofstream("DEEP.TXT") << "deep";
        dos::output_file out;
        ASSERT_EQ(whole.create("saved.txt", out), 0);
        ASSERT_EQ(out.write("kept"), 0);
        ASSERT_EQ(out.commit(), 0);
    }
    EXPECT_EQ(whole.current_dir(), "C:.");
    dos::input_file f;
    ASSERT_EQ(whole.open_read("deep.txt", f), 0);
    EXPECT_EQ(read_all(f), "deep");
    ASSERT_EQ(whole.open_read("SAVED.TXT", f), 0);
    EXPECT_EQ(read_all(f), "kept");
    // Taken down from inside, since no path of it fits in PATH_MAX.
    unlink("DEEP.TXT");
    unlink("saved.txt");
    for (; depth > 0; --depth) {
        ASSERT_EQ(chdir(".."), 0);
        ASSERT_EQ(rmdir(step.c_str()), 0);
    }
    ASSERT_EQ(fchdir(top), 0);
    close(top);
}

} // namespace
