// The spooler printer against stand-in lp programs placed first on PATH.
#include "platform/output/spooler.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using test_support::read_file;

// A folder that holds a stand-in lp and is searched first for programs while it lives.
class SpoolerPrinter : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = tmp_.path();
        const char* path = std::getenv("PATH");
        old_path_ = path ? path : "";
        setenv("PATH", (dir_.string() + ":" + old_path_).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", old_path_.c_str(), 1); }
    // body: shell lines of the stand-in; $d is its folder.
    void install(const std::string& body) {
        const fs::path lp = dir_ / "lp";
        std::ofstream(lp) << "#!/bin/sh\nd=$(dirname \"$0\")\n" << body << "\n";
        fs::permissions(lp, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    }
    test_support::temp_dir tmp_{"spooler-test-"};
    fs::path dir_;
    std::string old_path_;
};

// Every byte value, form feeds and a job larger than a pipe holds.
std::string big_job() {
    std::string job;
    for (int round = 0; round < 1200; ++round)
        for (int b = 0; b < 256; ++b) job += static_cast<char>(b);
    return job + "\f\r\n";
}

TEST_F(SpoolerPrinter, HandsTheJobOverWholeWithTheSilentOption) {
    install("printf '%s\\n' \"$@\" > \"$d/args\"\ncat > \"$d/job\"");
    dos::spooler_printer prn;
    for (const std::string& job : {std::string("\r\nline\r\n\f\r\n"), big_job()}) {
        EXPECT_EQ(prn.print(job), "");
        EXPECT_EQ(read_file(dir_ / "job"), job);
    }
    EXPECT_EQ(read_file(dir_ / "args"), "-s\n-o\ndocument-format=text/plain\n");
}

TEST_F(SpoolerPrinter, TalkativeSpoolerDoesNotStallTheJob) {
    // Much complaint before it reads anything, then success.
    install("head -c 300000 /dev/zero | tr '\\0' x >&2\ncat > \"$d/job\"");
    dos::spooler_printer prn;
    const std::string job = big_job();
    EXPECT_EQ(prn.print(job), "");
    EXPECT_EQ(read_file(dir_ / "job"), job);
}

TEST_F(SpoolerPrinter, FailureGivesTheSpoolersMessage) {
    struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"cat >/dev/null\necho 'lp: Error - The printer or class does not exist.' >&2\nexit 1",
         "lp: Error - The printer or class does not exist."},
        {"cat >/dev/null\nprintf '\\n  \\tlp: no default destination \\r\\nsecond\\n' >&2\nexit 2",
         "lp: no default destination"},
        {"cat >/dev/null\nexit 1", "Printer not available"},
        {"cat >/dev/null\nkill -9 $$", "Printer not available"},
        // Ends before it has taken the job: not printed, and this program lives on.
        {"exit 0", "Printer not available"},
        {"echo 'lp: stopped early' >&2\nexit 0", "lp: stopped early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        install(c.body);
        EXPECT_EQ(dos::spooler_printer().print(big_job()), c.message);
    }
}

// lp takes the job and ends, but leaves a child that holds its standard error (and input):
// the job ends with lp, and what lp said before it ended still counts.
TEST_F(SpoolerPrinter, EndsWithLpNotWithTheChildItLeaves) {
    struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"cat >/dev/null\nsleep 1000 &\necho $! > \"$d/child\"\nexit 0", ""},
        {"cat >/dev/null\necho 'lp: queue full' >&2\nsleep 1000 &\necho $! > \"$d/child\"\nexit 1",
         "lp: queue full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        install(c.body);
        auto printed =
            std::async(std::launch::async, [] { return dos::spooler_printer().print(big_job()); });
        const bool in_time =
            printed.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        // The child ends here in any case, which also lets a hanging print return.
        std::istringstream child(read_file(dir_ / "child"));
        pid_t pid = 0;
        if (child >> pid && pid > 0) kill(pid, SIGKILL);
        EXPECT_TRUE(in_time) << "the print waited for lp's child";
        EXPECT_EQ(printed.get(), c.message);
    }
}

// This program ignores SIGXFSZ for itself; lp gets the default action back, as from a shell.
TEST_F(SpoolerPrinter, SpoolerStartsWithTheFileSizeSignalAtItsDefault) {
    install("grep SigIgn /proc/$$/status > \"$d/ignored\"\ncat >/dev/null");
    auto old = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(dos::spooler_printer().print("x\r\n"), "");
    std::signal(SIGXFSZ, old);
    std::istringstream line(read_file(dir_ / "ignored"));
    std::string label;
    unsigned long long mask = 0;
    ASSERT_TRUE(line >> label >> std::hex >> mask) << line.str();
    EXPECT_EQ(mask & (1ull << (SIGXFSZ - 1)), 0u);
}

TEST_F(SpoolerPrinter, MissingSpoolerIsNotAvailable) {
    setenv("PATH", dir_.c_str(), 1);
    EXPECT_EQ(dos::spooler_printer().print("x\r\n"), "Printer not available");
    std::ofstream(dir_ / "lp") << "#!/bin/sh\nexit 0\n"; // there, but not a program
    EXPECT_EQ(dos::spooler_printer().print("x\r\n"), "Printer not available");
}

TEST_F(SpoolerPrinter, SpoolerSeesNoTerminalOutput) {
    // What lp writes to its standard output (its job number) must not reach the screen.
    install("cat >/dev/null\necho 'request id is office-7' \nexit 0");
    testing::internal::CaptureStdout();
    EXPECT_EQ(dos::spooler_printer().print("x\r\n"), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
