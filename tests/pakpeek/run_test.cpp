// Whole runs in-process over a drive in a temporary folder, the report captured as bytes.
#include "pakpeek/checker.h"
#include "support/pakpeek_text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Each test gets a folder of its own, which serves as the root of the DOS drive.
class PakpeekRun : public ::testing::Test {
  protected:
    void SetUp() override { root_ = tmp_.path(); }
    void write(const std::string& rel, const std::string& bytes) {
        // The parent folders come first, because opening a stream for writing does not create
        // them.
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary) << bytes;
    }
    test_support::temp_dir tmp_{"pkrun-"};
    std::filesystem::path root_;
};

using test_support::pakpeek_text::opening;

TEST_F(PakpeekRun, AFileThatCannotBeReadIsNeitherVerdictNorCounted) {
    // Eight bytes with LZ among them are enough for the verdict.
    write("BIN/A.EXE", "MZ..LZ91");
    dos::drive disk(root_.string());
    std::ostringstream good, bad, err;
    // The pattern is typed in small letters, and the report shows the names in capitals.
    EXPECT_EQ(pakpeek::run({"\\bin\\*.exe"}, disk, good, err), 1);
    EXPECT_EQ(good.str(), opening() + "\\BIN\\A.EXE         Is an LZEXE file\r\n"
                                      "\r\nFound 1  Files compressed with LZEXE\r\n");

    dos::fault_plan plan;
    plan.read_fails_after = 0;
    // The same drive and file are used again, so the failing read is the one difference between
    // the two runs. The file is still listed, but it leaves the count and the status at 0.
    disk.set_faults(plan);
    EXPECT_EQ(pakpeek::run({"\\bin\\*.exe"}, disk, bad, err), 0);
    EXPECT_EQ(bad.str(), opening() + "\\BIN\\A.EXE         Is not readable\r\n"
                                     "\r\nFound 0  Files compressed with LZEXE\r\n");
}

} // namespace
