// The built pakpeek, which is not linked against libarchive, opens it for a run with
// --archives and finds the members of an archive through it.
#include "pakpeek_process.h"
#include "support/raw_zip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace pakpeek_test;

TEST(PakpeekArchives, TheBuiltProgramReadsArchivesThroughTheLibraryItOpens) {
    temp_dir d;
    d.write("GAMES/DOOM.ZIP", test_support::stored_zip({{"DOOM.EXE", compressed_header()},
                                                        {"SETUP.EXE", regular_header()}}));
    const outcome o = run_pakpeek({"--archives", "-r", "*.EXE"}, d.str());
    EXPECT_EQ(o.out, opening() +
                         "GAMES\\DOOM.ZIP!DOOM.EXE      Is an LZEXE file\r\n"
                         "GAMES\\DOOM.ZIP!SETUP.EXE     Is a regular file\r\n" +
                         summary(1));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 1);
    // Without the option the archive is a file like any other, and passed over.
    EXPECT_EQ(run_pakpeek({"-r", "*.EXE"}, d.str()).out, opening() + summary(0));
}

// The library is opened by the name the build found it under, and one that cannot be used
// ends the run before anything is searched: a stand-in that lacks a call, and a file of
// that name that is no library at all, each found first through LD_LIBRARY_PATH.
TEST(PakpeekArchives, ALibraryThatCannotBeUsedEndsTheRunWithTheReason) {
    temp_dir d;
    d.write("GAMES/DOOM.ZIP", test_support::stored_zip({{"DOOM.EXE", compressed_header()}}));
    d.write("NONE/" ARCHIVE_SONAME, "");
    const struct {
        std::string library_dir, err;
    } cases[] = {
        {ARCHIVE_STUB_DIR, ARCHIVE_SONAME " lacks archive_read_next_header"},
        {d.file("NONE"), d.file("NONE") + "/" ARCHIVE_SONAME ": "},
    };
    for (const auto& c : cases) {
        const outcome o = run_pakpeek_entered({"--archives", "-r", "*.EXE"}, [&] {
            return setenv("LD_LIBRARY_PATH", c.library_dir.c_str(), 1) == 0 &&
                   chdir(d.str().c_str()) == 0;
        });
        EXPECT_EQ(o.err.rfind("pakpeek: --archives needs libarchive: " + c.err, 0), 0) << o.err;
        EXPECT_EQ(o.err.find("DOOM"), std::string::npos) << o.err;
        EXPECT_EQ(o.status, 255) << c.library_dir;
    }
}

// Made and taken down through handles, one folder at a time, since no path of the whole
// fits in PATH_MAX.
void make_deep(const std::string& top, int depth, const std::string& zip) {
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < depth && fd >= 0; ++i) {
        mkdirat(fd, "D", 0755);
        const int next = openat(fd, "D", O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    const int out = openat(fd, "DEEP.ZIP", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    ASSERT_EQ(write(out, zip.data(), zip.size()), static_cast<ssize_t>(zip.size()));
    close(out);
    close(fd);
}

void remove_deep(int parent, int depth) {
    if (depth == 0) return;
    const int fd = openat(parent, "D", O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    remove_deep(fd, depth - 1);
    unlinkat(fd, "DEEP.ZIP", 0);
    close(fd);
    unlinkat(parent, "D", AT_REMOVEDIR);
}

// Each walked folder's archives are taken from its own listing and handle, so an archive far
// deeper than any path the host resolves is found, and the walk stays linear in the depth.
TEST(PakpeekArchives, AnArchiveDeeperThanAnyPathIsSearched) {
    temp_dir d;
    constexpr int depth = 3000; // 6,000 bytes of path
    make_deep(d.str(), depth, test_support::stored_zip({{"IN.EXE", compressed_header()}}));
    const outcome o = run_pakpeek({"--archives", "-r", "*.EXE"}, d.str());
    std::string dir;
    for (int i = 0; i < depth; ++i) dir += "D\\";
    EXPECT_EQ(o.out, opening() + dir + "DEEP.ZIP!IN.EXE        Is an LZEXE file\r\n" + summary(1));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 1);
    const int top = open(d.str().c_str(), O_RDONLY | O_DIRECTORY);
    remove_deep(top, depth);
    close(top);
}

TEST(PakpeekArchives, TheBuiltProgramReadsUtf8NamesInTheCLocaleAndTakesABudget) {
    temp_dir d;
    d.write("C.ZIP", test_support::zip_declaring(
                         {{"caf\xc3\xa9.exe", compressed_header(),
                           static_cast<std::uint32_t>(compressed_header().size()), false, 0x800},
                          {"cafe.exe", compressed_header(),
                           static_cast<std::uint32_t>(compressed_header().size())}}));
    // The run's locale is C; the name comes through in code page 437.
    const outcome o = run_pakpeek({"--archives", "--archive-budget=1", "*.EXE"}, d.str());
    EXPECT_EQ(o.out, opening() +
                         "C.ZIP!CAFE.EXE      Is an LZEXE file\r\n"
                         "C.ZIP!CAF\x82.EXE      Is an LZEXE file\r\n" +
                         summary(2));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 2);
    for (const char* bad :
         {"--archive-budget=0", "--archive-budget=2000000", "--archive-budget=x"}) {
        const outcome r = run_pakpeek({"--archives", bad, "*.EXE"}, d.str());
        EXPECT_EQ(r.status, 255) << bad;
        EXPECT_EQ(r.err,
                  "pakpeek: --archive-budget takes a number of MiB from 1 to 1048576, not '" +
                      std::string(bad).substr(17) + "'\n");
    }
}

} // namespace
