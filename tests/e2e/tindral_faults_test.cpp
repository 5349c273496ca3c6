// tindral in the hands of a hostile or unlucky user, each case a run of the built program in
// a real terminal: Ctrl-\ at its prompts, a file-size limit while a list is saved, a list
// and settings file whose names are links to files elsewhere, a terminal that cannot place
// the cursor, NO_COLOR, a current directory deeper than a DOS path reaches.
#include "support/temp_dir.h"
#include "support/tty.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::temp_dir;
using test_support::tty;
using test_support::tty_options;
namespace key = test_support::key;

const std::string tindral = TEST_BIN_DIR "/tindral";
const std::string menu = "Assonances, Rimes, Suffixes, [Q]uit?";

// The sample database, with its times, so that the indexes count as fresh.
void copy_sample(const fs::path& to) {
    for (const auto& e : fs::directory_iterator(TEST_BIN_DIR "/sample")) {
        fs::copy_file(e.path(), to / e.path().filename());
        fs::last_write_time(to / e.path().filename(), fs::last_write_time(e.path()));
    }
}

// 6000 words, all of the rime "at", and their indexes built by the index builder.
void write_words_at(const temp_dir& d) {
    std::string data;
    for (int k = 1; k <= 6000; ++k) {
        char name[16], line[40];
        std::snprintf(name, sizeof name, "w%d", k);
        std::snprintf(line, sizeof line, "%-12s%-4s%-6s%-3s\r\n", name, "a", "at", "t");
        data += line;
    }
    d.write("KELVORA.DAT", data);
    const std::string cmd = std::string(TEST_BIN_DIR "/tindral-index ") + d.str() + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// tindral started by a shell that notes, in the folder notes, the terminal's modes before
// and after it ("before", "after") and its exit status ("status"), then keeps the pane
// open. setup runs first (a limit, say). The shell ignores the keyboard's signals itself, so
// that Ctrl-\ ends only the program, as from an interactive shell.
std::vector<std::string> noted_run(const temp_dir& notes, const std::string& setup = "") {
    return {"sh", "-c",
            "trap '' INT QUIT; " + setup +
                " stty -a > \"$1/before\"; \"$0\"; echo $? > \"$1/status\"; "
                "stty -a > \"$1/after\"; echo '[ended]'; read x",
            tindral, notes.str()};
}

// The modes of before, and the status.
void expect_restored(const tty& t, const temp_dir& notes, const std::string& status) {
    ASSERT_TRUE(t.wait_for("[ended]")) << t.text();
    EXPECT_EQ(notes.read("status"), status + "\n");
    EXPECT_FALSE(notes.read("before").empty());
    EXPECT_EQ(notes.read("after"), notes.read("before"));
}

TEST(TindralFaults, CtrlBackslashEndsAsCtrlCAtEveryKindOfPrompt) {
    struct {
        const char* where;
        std::vector<std::pair<std::string, std::string>> steps; // keys, then what appears
    } cases[] = {
        {"the menu", {}},
        {"a line prompt", {{"r", "Please enter rime to find"}}},
        {"a page",
         {{"r", "Please enter rime to find"},
          {"ain" + key::enter, "Do you want to see the list?"},
          {"y", "Last, Next, or [Q]uit?"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        temp_dir data("TF"), notes;
        copy_sample(data.path());
        tty t(noted_run(notes), tty_options().at(data.str()));
        ASSERT_TRUE(t.wait_for(menu)) << t.text();
        for (const auto& [keys, then] : c.steps) {
            t.send(keys);
            ASSERT_TRUE(t.wait_for(then)) << t.text();
        }
        const std::string last = c.steps.empty() ? menu : c.steps.back().second;
        t.send("\x1c");
        expect_restored(t, notes, "130");
        EXPECT_NE(t.text().find(last), std::string::npos) << "the last screen\n" << t.text();
    }
}

// The list of 6000 words (about 160 KB) cannot be written under a limit of 20 KB: the save
// ends with the general error report and status 1, the earlier list as it was, no
// temporary file left and the terminal as it was.
TEST(TindralFaults, FileSizeLimitEndsTheSaveWithTheErrorReport) {
    temp_dir data("TF"), notes;
    write_words_at(data);
    const std::string earlier = "the earlier list\r\n";
    data.write("AT-R.TXT", earlier);
    tty t(noted_run(notes, "ulimit -f 40;"), tty_options().at(data.str()));
    ASSERT_TRUE(t.wait_for(menu)) << t.text();
    t.send("rat" + key::enter);
    ASSERT_TRUE(t.wait_for("Do you want to see the list? [Y]/N")) << t.text();
    t.send(key::enter);
    ASSERT_TRUE(t.wait_for("Last, Next, or [Q]uit?")) << t.text();
    t.send(key::end);
    ASSERT_TRUE(t.wait_for("6000)")) << t.text();
    t.send(key::pgdn);
    ASSERT_TRUE(t.wait_for("Printout, FileSave, Both, or [Q]uit?")) << t.text();
    t.send("f");
    expect_restored(t, notes, "1");
    const std::string screen = t.text();
    EXPECT_NE(screen.find("\nI/O error 27, PC=0520\nProgram aborted\n"), std::string::npos)
        << screen;
    EXPECT_EQ(data.read("AT-R.TXT"), earlier);
    for (const std::string& name : data.names())
        EXPECT_TRUE(name == "AT-R.TXT" || name.find("AT-R") == std::string::npos)
            << "left behind: " << name;
}

// The mode bits of a file.
unsigned mode_of(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A saved list and the settings file whose names in the current directory are links to
// files elsewhere: the links are replaced by new files of the directory, and the files
// they pointed to keep their bytes and their modes, setuid bit included.
TEST(TindralFaults, LinkedListAndSettingsFilesAreReplacedNotWrittenThrough) {
    temp_dir data("TF"), victim("TV"), home("TH");
    copy_sample(data.path());
    victim.write("clean.txt", "clean\n");
    victim.write("clean.ini", "C:\\NOWHERE\r\n");
    ASSERT_EQ(::chmod(victim.file("clean.txt").c_str(), 04755), 0);
    fs::create_symlink(victim / "clean.txt", data / "AIN-R.TXT");
    fs::create_symlink(victim / "clean.ini", home / "KELVORA.INI");

    {
        tty t({tindral}, tty_options().at(data.str()));
        ASSERT_TRUE(t.wait_for(menu)) << t.text();
        t.send("r");
        ASSERT_TRUE(t.wait_for("Please enter rime to find")) << t.text();
        t.send("ain" + key::enter);
        ASSERT_TRUE(t.wait_for("Do you want to see the list?")) << t.text();
        t.send("y");
        ASSERT_TRUE(t.wait_for("Last, Next, or [Q]uit?")) << t.text();
        t.send("n");
        ASSERT_TRUE(t.wait_for("Printout, FileSave, Both, or [Q]uit?")) << t.text();
        t.send("f");
        ASSERT_TRUE(t.wait_for("Random equivalent set of 19? Y/[N]")) << t.text();
        t.send("n");
        ASSERT_TRUE(t.wait_for("Please enter rime to find")) << t.text();
        t.send(key::enter);
        ASSERT_TRUE(t.wait_for(menu)) << t.text();
        t.send("q");
        EXPECT_EQ(t.wait_exit(), 0) << t.text();
    }
    EXPECT_FALSE(fs::is_symlink(data / "AIN-R.TXT"));
    EXPECT_TRUE(data.read("AIN-R.TXT").starts_with("List of 19 tindral words"));
    EXPECT_EQ(mode_of(data / "AIN-R.TXT") & 07000, 0u);

    {
        // The settings name a place without data: the answers are written anew.
        tty t({tindral}, tty_options().at(home.str()));
        ASSERT_TRUE(t.wait_for("What drive is KELVORA.DAT on?")) << t.text();
        t.send(key::enter);
        ASSERT_TRUE(t.wait_for("What directory is KELVORA.DAT in?")) << t.text();
        t.send(data.dos_path() + key::enter);
        ASSERT_TRUE(t.wait_for(menu)) << t.text();
        t.send("q");
        EXPECT_EQ(t.wait_exit(), 0) << t.text();
    }
    EXPECT_FALSE(fs::is_symlink(home / "KELVORA.INI"));
    EXPECT_EQ(home.read("KELVORA.INI"), "C:" + data.dos_path() + "\r\n");

    EXPECT_EQ(victim.read("clean.txt"), "clean\n");
    EXPECT_EQ(mode_of(victim / "clean.txt"), 04755u);
    EXPECT_EQ(victim.read("clean.ini"), "C:\\NOWHERE\r\n");
    EXPECT_EQ(victim.names(), (std::vector<std::string>{"clean.ini", "clean.txt"}));
}

TEST(TindralFaults, TerminalThatCannotPlaceTheCursorIsRefused) {
    temp_dir data("TF");
    copy_sample(data.path());
    tty t({"sh", "-c", "TERM=dumb \"$0\" 2>&1; echo \"[status $?]\"", tindral},
          tty_options().at(data.str()));
    ASSERT_TRUE(t.wait_for("[status")) << t.text();
    EXPECT_EQ(t.row(1), "tindral: terminal type \"dumb\" cannot place the cursor; set TERM");
    EXPECT_EQ(t.row(2), "[status 1]") << t.text();
}

// Drawn as on a terminal without colours (vt100): the highlight in reverse video.
TEST(TindralFaults, NoColorDrawsAsWithoutColours) {
    temp_dir data("TF");
    copy_sample(data.path());
    tty no_color({tindral}, tty_options().at(data.str()).with("NO_COLOR=1"));
    tty plain({"sh", "-c", "TERM=vt100 exec \"$0\"", tindral}, tty_options().at(data.str()));
    for (const tty* t : {&no_color, &plain}) ASSERT_TRUE(t->wait_for(menu)) << t->text();
    EXPECT_TRUE(no_color.colour_runs(1).starts_with("07*5 70*")) << no_color.colour_runs(1);
    for (int y = 1; y <= 25; ++y)
        EXPECT_EQ(no_color.colour_runs(y), plain.colour_runs(y)) << "row " << y;
}

// Ten folders deep the DOS path of the current directory is longer than 80 characters; the
// data and their fresh indexes there are found without a prompt.
TEST(TindralFaults, DataInACurrentDirectoryDeeperThanADosPath) {
    temp_dir root("TF");
    fs::path deep = root.path();
    for (char i = '0'; i <= '9'; ++i) deep /= std::string("deepdir").append(1, i);
    fs::create_directories(deep);
    copy_sample(deep);
    tty t({tindral}, tty_options().at(deep.string()));
    ASSERT_TRUE(t.wait_for(menu)) << t.text();
    t.send("r");
    ASSERT_TRUE(t.wait_for("Please enter rime to find")) << t.text();
    t.send("ain" + key::enter);
    EXPECT_TRUE(t.wait_for("occurs 19 times in the data.")) << t.text();
}

} // namespace
