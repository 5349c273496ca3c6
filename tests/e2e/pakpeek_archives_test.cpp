// The built pakpeek, which is not linked against libarchive, opens it for a run with
// --archives and finds the members of an archive through it.
#include "pakpeek_process.h"
#include "support/raw_zip.h"

#include <gtest/gtest.h>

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

} // namespace
