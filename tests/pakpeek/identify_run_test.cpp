// --identify and --summary in whole runs, in-process over a temporary folder: the identity in
// each format, the totals record, and the DOS report's note on a count beyond 255.
#include "pakpeek/checker.h"
#include "support/pakpeek_text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A sane executable of 1024 bytes with its header marks put in.
std::string executable(std::size_t at = 0, std::string_view mark = "") {
    // The header agrees with the file: two pages of 512 bytes make 1024, the length of the string,
    // and zero at offset 2 stands for a full last page.
    std::string b(1024, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    b[4] = 2; // two pages, the last one full
    b[8] = 2; // a header of two paragraphs
    // There is no bounds check: at plus the mark's length must stay within the 1024 bytes. At 0x1c
    // a four-byte tag ends exactly where the 32-byte header does; the 14 bytes for P.EXE run on to
    // 0x2a.
    std::copy(mark.begin(), mark.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
}

// Each test gets its own fixture object, so files added by one, such as the 300 of the last test,
// don't change another's counts.
class IdentifyRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come first, as write() builds its paths from root_.
        root_ = tmp_.path();
        write("A.EXE", executable(0x1c, "LZ91"));
        // Holds "LZ" but no "MZ" at the start, so the verdict and the identity disagree on it.
        write("N.EXE", "This is an LZ text file");
        // Version word 110Fh: 1.15 with extra compression.
        write("P.EXE", executable(0x1c, "\x0f\x11PKLITE Copr."));
        write("R.EXE", executable());
    }
    void write(const std::string& rel, const std::string& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
        // before a run reads them.
        std::ofstream(root_ / rel, std::ios::binary) << bytes;
    }
    int run(const std::vector<std::string>& args) {
        dos::drive disk(root_.string());
        // Only out_ is emptied, so it holds the last run alone; err_ gathers the text of all runs
        // in a test.
        out_.str("");
        return pakpeek::run(args, disk, out_, err_);
    }
    std::string path(const std::string& name) { return (root_ / name).string(); }
    test_support::temp_dir tmp_{"pkid-"};
    std::filesystem::path root_;
    std::ostringstream out_, err_;
};

TEST_F(IdentifyRun, TextReportGetsAColumnOnlyWhenAsked) {
    const std::string summary = "\r\nFound 2  Files compressed with LZEXE\r\n";
    EXPECT_EQ(run({"*.EXE"}), 2);
    EXPECT_EQ(out_.str(), test_support::pakpeek_text::opening() +
                              "A.EXE         Is an LZEXE file\r\n"
                              "N.EXE         Is an LZEXE file\r\n"
                              "P.EXE         Is a regular file\r\n"
                              "R.EXE         Is a regular file\r\n" +
                              summary);
    // The verdict and the exit status keep the "LZ" rule; the column tells the truth.
    EXPECT_EQ(run({"--identify", "--summary", "*.EXE"}), 2);
    // The verdict is padded so that the identities line up: "Is an LZEXE file" has 16 characters
    // and three blanks after it, "Is a regular file" 17 and two. --summary adds no line for a
    // count of 2.
    EXPECT_EQ(out_.str(), test_support::pakpeek_text::opening() +
                              "A.EXE         Is an LZEXE file   LZEXE 0.91\r\n"
                              "N.EXE         Is an LZEXE file   not an executable\r\n"
                              "P.EXE         Is a regular file  PKLITE 1.15 extra\r\n"
                              "R.EXE         Is a regular file  not packed\r\n" +
                              summary);
}

TEST_F(IdentifyRun, MachineFormatsCarryTheIdentityAndEndWithTheTotals) {
    EXPECT_EQ(run({"--identify", "--summary", "--format=tsv", "*.EXE"}), 2);
    // In the totals, compressed follows the verdict (A and N), while lzexe and pklite follow the
    // identity (A, then P). N.EXE is missing from executables, hence 3 of 4 files.
    EXPECT_EQ(out_.str(), path("A.EXE") + "\tA.EXE\tlzexe\t0.91\tlzexe\t0.91\t-\n" + path("N.EXE") +
                              "\tN.EXE\tlzexe\tunknown\tnot-executable\t-\t-\n" + path("P.EXE") +
                              "\tP.EXE\tregular\t-\tpklite\t1.15\textra\n" + path("R.EXE") +
                              "\tR.EXE\tregular\t-\tnone\t-\t-\n" +
                              "summary\tfiles=4\texecutables=3\tcompressed=2\tlzexe=1\tpklite=1"
                              "\texepack=0\tdiet=0\tunreadable=0\tpassed_over=0\n");

    // Only N.EXE has the lzexe verdict, so the status is 1, although P.EXE is the one really
    // packed.
    EXPECT_EQ(run({"--identify", "--format=jsonl", "N.EXE", "P.EXE"}), 1);
    EXPECT_EQ(out_.str(),
              "{\"path\":\"" + path("N.EXE") +
                  "\",\"dos_name\":\"N.EXE\",\"verdict\":\"lzexe\",\"version\":\"unknown\","
                  "\"executable\":false,\"packer\":null,\"packer_version\":null,"
                  "\"extra_compression\":false}\n"
                  "{\"path\":\"" +
                  path("P.EXE") +
                  "\",\"dos_name\":\"P.EXE\",\"verdict\":\"regular\",\"version\":null,"
                  "\"executable\":true,\"packer\":\"pklite\",\"packer_version\":\"1.15\","
                  "\"extra_compression\":true}\n");

    // The totals without the identity column: the lines stay as they were.
    EXPECT_EQ(run({"--summary", "--format=jsonl", "R.EXE"}), 0);
    // executables is counted even when no identity is asked for.
    EXPECT_EQ(out_.str(),
              "{\"path\":\"" + path("R.EXE") +
                  "\",\"dos_name\":\"R.EXE\",\"verdict\":\"regular\",\"version\":null}\n"
                  "{\"summary\":{\"files\":1,\"executables\":1,\"compressed\":0,"
                  "\"packed\":{\"lzexe\":0,\"pklite\":0,\"exepack\":0,\"diet\":0},"
                  "\"unreadable\":0,\"passed_over\":0}}\n");
}

TEST_F(IdentifyRun, AnUnreadableFileIsCountedAndHasNoIdentity) {
    // run() makes a drive of its own, without faults, so this test calls the checker directly with
    // one that has the plan set.
    dos::drive disk(root_.string());
    dos::fault_plan plan;
    plan.read_fails_after = 0;
    disk.set_faults(plan);
    EXPECT_EQ(pakpeek::run({"--identify", "--summary", "--format=tsv", "A.EXE"}, disk, out_, err_),
              0);
    // Dashes fill the four fields after the verdict, so the line keeps the seven columns of a
    // readable file. It counts under files and unreadable only.
    EXPECT_EQ(out_.str(), path("A.EXE") + "\tA.EXE\tunreadable\t-\t-\t-\t-\n"
                                          "summary\tfiles=1\texecutables=0\tcompressed=0\tlzexe=0"
                                          "\tpklite=0\texepack=0\tdiet=0\tunreadable=1"
                                          "\tpassed_over=0\n");
}

TEST_F(IdentifyRun, TheTextSummaryGivesTheCountThatTheStatusCannot) {
    // Two bytes are enough for the verdict. With A.EXE and N.EXE from SetUp the count is 302.
    for (int i = 0; i < 300; ++i) {
        std::string name = std::to_string(i);
        name += ".EXE";
        write(name, "LZ");
    }
    const std::string found = "\r\nFound 302  Files compressed with LZEXE\r\n";
    // The status is capped, not wrapped: 302 cut to eight bits would give 46.
    EXPECT_EQ(run({"*.EXE"}), 255);
    EXPECT_TRUE(out_.str().ends_with(found));
    EXPECT_EQ(run({"--summary", "*.EXE"}), 255);
    EXPECT_TRUE(
        out_.str().ends_with(found + "302 files compressed: the exit status stops at 255\r\n"));
    // Up to 255 the status says it all, and the summary adds nothing.
    EXPECT_EQ(run({"--summary", "A.EXE"}), 1);
    // Matching the very end of the output shows that no note follows the count.
    EXPECT_TRUE(out_.str().ends_with("\r\nFound 1  Files compressed with LZEXE\r\n"));
}

} // namespace
