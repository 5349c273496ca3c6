// Saving and printing from the real program in a real terminal: F, P and B at the end of a
// list of the sample database, with a stand-in lp first on PATH that keeps what it gets,
// one that takes its time and one that leaves a child behind.
#include "support/temp_dir.h"
#include "support/tty.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using test_support::read_file;

std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// 19 blanks and the rime header of the printout for the 19 words of the rime ain.
const std::string print_header =
    std::string(19, ' ') + "Rime - ain, which occurs 19 times in the data";
const std::string save_header = "List of 19 tindral words containing the rime -ain.";

class OutputTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = tmp.path();
        // The sample data, with their times, so that the indexes count as fresh.
        for (const auto& e : fs::directory_iterator(TEST_BIN_DIR "/sample")) {
            fs::copy_file(e.path(), dir / e.path().filename());
            fs::last_write_time(dir / e.path().filename(), fs::last_write_time(e.path()));
        }
        bin = dir / "bin";
        fs::create_directory(bin);
    }

    void stand_in_lp(const std::string& body) {
        std::ofstream(bin / "lp") << "#!/bin/sh\nd=$(dirname \"$0\")\n" << body << "\n";
        fs::permissions(bin / "lp", fs::perms::owner_all);
    }

    // tindral with the stand-in's folder first on its PATH. The setting goes through env:
    // tmux gives a new pane the PATH of its own client, whatever the session says.
    std::vector<std::string> tindral(bool with_system_path = true) const {
        const char* path = std::getenv("PATH");
        std::string setting = "PATH=";
        setting += bin.string();
        if (with_system_path) {
            setting += ':';
            setting += path ? path : "/usr/bin:/bin";
        }
        return {"/usr/bin/env", setting, TEST_BIN_DIR "/tindral"};
    }
    test_support::tty_options options() const {
        test_support::tty_options o;
        o.cwd = dir.string();
        return o;
    }

    // From the menu to the output question of the rime ain's own list.
    void to_output_question(test_support::tty& t) {
        ASSERT_TRUE(t.wait_for("Assonances, Rimes, Suffixes, [Q]uit?")) << t.text();
        t.send("r");
        ASSERT_TRUE(t.wait_for("Please enter rime to find")) << t.text();
        t.send("ain" + test_support::key::enter);
        ASSERT_TRUE(t.wait_for("occurs 19 times in the data.")) << t.text();
        t.send("y");
        ASSERT_TRUE(t.wait_for("Last, Next, or [Q]uit?")) << t.text();
        t.send("n");
        ASSERT_TRUE(t.wait_for("Printout, FileSave, Both, or [Q]uit?")) << t.text();
    }

    // From the question of a random set back to the menu and out.
    void leave(test_support::tty& t) {
        ASSERT_TRUE(t.wait_for("? Y/[N]")) << t.text();
        t.send("n");
        ASSERT_TRUE(t.wait_for("Please enter rime to find")) << t.text();
        t.send(test_support::key::enter);
        ASSERT_TRUE(t.wait_for("Assonances, Rimes, Suffixes, [Q]uit?")) << t.text();
        t.send("q");
        EXPECT_EQ(t.wait_exit(), 0) << t.text();
    }

    test_support::temp_dir tmp{"OE"};
    fs::path dir, bin;
};

TEST_F(OutputTerminal, BothSavesTheFileAndPrintsTheSameWords) {
    stand_in_lp("printf '%s\\n' \"$@\" > \"$d/args\"\ncat > \"$d/job\"");
    test_support::tty t(tindral(), options());
    to_output_question(t);
    t.send("b");
    ASSERT_TRUE(t.wait_for("Random equivalent set of 19? Y/[N]")) << t.text();
    EXPECT_EQ(t.row(25), "") << t.text();

    const auto file = crlf_lines(read_file(dir / "AIN-R.TXT"));
    ASSERT_EQ(file.size(), 21u);
    EXPECT_EQ(file[0], save_header);
    EXPECT_EQ(file[1], "");
    for (std::size_t i = 2; i < file.size(); ++i) {
        ASSERT_EQ(file[i].size(), 25u);
        EXPECT_EQ(file[i].substr(16, 6), "ain   ");
    }

    EXPECT_EQ(read_file(bin / "args"), "-s\n-o\ndocument-format=text/plain\n");
    const std::string job = read_file(bin / "job");
    ASSERT_EQ(job.substr(0, 2), "\r\n");
    const auto lines = crlf_lines(job.substr(2));
    ASSERT_EQ(lines.size(), 12u) << job;
    EXPECT_EQ(lines[0], print_header);
    EXPECT_EQ(lines[1], "");
    // Listing line i pairs entry i with entry 10 + i: the file's words, in the file's order;
    // the tenth line holds entry 10 alone.
    for (int i = 1; i <= 9; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i) + 1];
        ASSERT_EQ(line.size(), 77u) << line;
        EXPECT_EQ(line.substr(0, 11), "      " + std::to_string(i) + ")   ");
        EXPECT_EQ(line.substr(11, 25), file[static_cast<std::size_t>(i) + 1]);
        EXPECT_EQ(line.substr(36, 5), "  |  ");
        EXPECT_EQ(line.substr(52, 25), file[static_cast<std::size_t>(i) + 11]);
    }
    EXPECT_EQ(lines[11], "     10)   " + file[11]);
    EXPECT_EQ(job.find('\f'), std::string::npos);
    leave(t);
}

TEST_F(OutputTerminal, FileSaveOfTheListAndOfARandomSet) {
    stand_in_lp("cat > \"$d/job\"");
    test_support::tty t(tindral(), options());
    to_output_question(t);
    t.send("f");
    ASSERT_TRUE(t.wait_for("Random equivalent set of 19? Y/[N]")) << t.text();
    EXPECT_EQ(crlf_lines(read_file(dir / "AIN-R.TXT")).at(0), save_header);
    t.send("y");
    ASSERT_TRUE(t.wait_for("Last, Next, or [Q]uit?")) << t.text();
    t.send("q");
    ASSERT_TRUE(t.wait_for("Printout, FileSave, Both, or [Q]uit?")) << t.text();
    t.send("F");
    ASSERT_TRUE(t.wait_for("Another random set of 19? Y/[N]")) << t.text();
    std::vector<std::string> random_sets;
    for (const auto& e : fs::directory_iterator(dir))
        if (std::regex_match(e.path().filename().string(), std::regex("AIN\\.[0-9]{3}")))
            random_sets.push_back(e.path());
    ASSERT_EQ(random_sets.size(), 1u);
    const auto set = crlf_lines(read_file(random_sets[0]));
    ASSERT_EQ(set.size(), 21u);
    EXPECT_EQ(set[0], "List of 19 tindral words selected at random for comparison with list of "
                      "\"ain\" words.");
    EXPECT_FALSE(fs::exists(bin / "job"));
    leave(t);
}

TEST_F(OutputTerminal, RefusedPrintoutIsShownAndTheDialogueGoesOn) {
    stand_in_lp("cat > /dev/null\necho 'lp: Error - no default destination available.' >&2\n"
                "exit 1");
    test_support::tty t(tindral(), options());
    to_output_question(t);
    t.send("p");
    ASSERT_TRUE(t.wait_row(25, "lp: Error - no default destination available.")) << t.text();
    ASSERT_TRUE(t.wait_for("Random equivalent set of 19? Y/[N]")) << t.text();
    // The message is in the highlight colours, blue on cyan.
    EXPECT_EQ(t.colour_runs(25), "31*45 13*35");
    leave(t);
}

TEST_F(OutputTerminal, MissingSpoolerIsNotAvailable) {
    // Only the stand-in's folder on PATH, and no lp in it.
    test_support::tty t(tindral(false), options());
    to_output_question(t);
    t.send("p");
    ASSERT_TRUE(t.wait_row(25, "Printer not available")) << t.text();
    leave(t);
}

// An lp that takes its time: while it works the progress line stands where the output
// question was, and the dialogue goes on once lp has ended.
TEST_F(OutputTerminal, ProgressLineIsShownWhileTheSpoolerWorks) {
    stand_in_lp("cat > \"$d/job\"\nwhile [ ! -e \"$d/go\" ]; do sleep 0.05; done");
    test_support::tty t(tindral(), options());
    to_output_question(t);
    t.send("p");
    ASSERT_TRUE(t.wait_until([&] { return fs::exists(bin / "job"); })) << t.text();
    EXPECT_TRUE(t.wait_for(" (Printing.)")) << t.text();
    EXPECT_EQ(t.text().find("Printout, FileSave"), std::string::npos) << t.text();
    EXPECT_TRUE(t.running());
    std::ofstream(bin / "go").put('\n');
    ASSERT_TRUE(t.wait_for("Random equivalent set of 19? Y/[N]")) << t.text();
    leave(t);
}

// An lp that takes the job and ends but leaves a child holding its standard error: the
// print is over when lp ends.
TEST_F(OutputTerminal, SpoolerLeavingAChildBehindDoesNotHoldTheDialogue) {
    stand_in_lp("cat > \"$d/job\"\nsleep 1000 &\necho $! > \"$d/child\"\nexit 0");
    struct child_ender {
        fs::path file;
        ~child_ender() {
            pid_t pid = 0;
            if (std::ifstream(file) >> pid && pid > 0) ::kill(pid, SIGKILL);
        }
    } ender{bin / "child"};
    test_support::tty t(tindral(), options());
    to_output_question(t);
    t.send("p");
    EXPECT_TRUE(t.wait_for("Random equivalent set of 19? Y/[N]")) << t.text();
    EXPECT_EQ(t.row(25), "") << t.text();
    EXPECT_FALSE(read_file(bin / "job").empty());
    leave(t);
}

} // namespace
