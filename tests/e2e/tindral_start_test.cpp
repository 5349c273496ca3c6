// The built tindral in a real terminal: the start to the menu, the location prompts, the
// farewell, and the screens that stay readable after the program has ended.
#include "support/temp_dir.h"
#include "support/tty.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string tindral = TEST_BIN_DIR "/tindral";

// A folder of its own under /tmp with a short name, so a user could type its DOS path.
struct folder {
    test_support::temp_dir tmp{"td"};
    // Must stay declared after tmp: members are initialised in declaration order, and this
    // reference is bound to the path held by tmp.
    const fs::path& path = tmp.path();
    // The DOS path of a folder inside it, as a user types it.
    std::string dos(const std::string& sub) const {
        // The result has no drive letter and no trailing backslash: "words" in a folder td1 gives
        // \tmp\td1\words. Callers add either where they need it.
        return "\\tmp\\" + path.filename().string() + "\\" + sub;
    }
    // The name may include subfolders, which are created first. The temporary stream closes at the
    // end of its statement, so the file is complete on disk when put returns and a program started
    // next can read it.
    void put(const std::string& name, const std::string& bytes) const {
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    // An empty sub copies straight into the folder itself. The copy is flat, because
    // directory_iterator doesn't descend.
    void copy_sample(const std::string& sub) const {
        fs::create_directories(path / sub);
        for (const auto& e : fs::directory_iterator(TEST_BIN_DIR "/sample"))
            fs::copy_file(e.path(), path / sub / e.path().filename(),
                          fs::copy_options::overwrite_existing);
    }
    // A file that can't be opened reads as an empty string, so a missing file shows up as a failed
    // comparison. Binary mode keeps "\r\n" intact for exact checks.
    std::string read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

const std::string menu_row = std::string(17, ' ') + "Assonances, Rimes, Suffixes, [Q]uit?";
const std::string farewell_row = std::string(30, ' ') + "Thank you.";

TEST(TindralStart, TitleMenuAndFarewell) {
    folder f;
    f.copy_sample("DATA");
    test_support::tty t({tindral}, test_support::tty_options().at((f.path / "DATA").string()));
    ASSERT_TRUE(t.wait_row(6, menu_row)) << t.text();
    EXPECT_EQ(t.row(1), std::string(19, ' ') + "Tindral Word DataBase  *  Version 8.0");
    // Runs are written colour*length from left to right and add up to the 80 columns: 5 + 66 + 9.
    for (int y = 1; y <= 4; ++y) EXPECT_EQ(t.colour_runs(y), "13*5 31*66 13*9") << y;
    EXPECT_EQ(t.colour_runs(6), "13*80");
    EXPECT_EQ(t.cursor(), std::make_pair(55, 6));
    t.send("q");
    EXPECT_EQ(t.wait_exit(), 0);
    // Checked only after the exit, so this proves the farewell is left on the screen.
    EXPECT_TRUE(t.wait_row(6, farewell_row)) << t.text();
    // Data found in the current directory leads to no prompt, and no settings file is written.
    EXPECT_FALSE(fs::exists(f.path / "DATA" / "KELVORA.INI"));
}

TEST(TindralStart, AKeyTypedBeforeTheMenuIsItsFirstAnswer) {
    folder f;
    f.copy_sample("DATA");
    // The program starts only once the key waits in the terminal's input, unechoed, as a key
    // typed while the data are read does.
    const std::string ready = (f.path / "ready").string(), go = (f.path / "go").string();
    // The shell turns echo off before it creates "ready", then loops without reading its input
    // until "go" exists. exec then puts tindral in the shell's place, so the status awaited below
    // is tindral's own.
    test_support::tty t({"sh", "-c",
                         "stty -echo && : > '" + ready + "' && while [ ! -e '" + go +
                             "' ]; do sleep 0.01; done; exec '" + tindral + "'"},
                        test_support::tty_options().at((f.path / "DATA").string()));
    ASSERT_TRUE(t.wait_until([&] { return fs::exists(ready); })) << t.text();
    t.send("q");
    // Released only after the key was sent. Were tindral to discard pending input at its start,
    // the "q" would be lost and the program would stay at its menu.
    f.put("go", "");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.wait_row(6, farewell_row)) << t.text();
}

// Keys typed before tindral takes the terminal, echoed by it as a shell leaves it: the
// terminal then sends Enter as LF, which is Enter all the same.
TEST(TindralStart, EnterTypedBeforeTheStartIsKept) {
    folder f;
    f.copy_sample("DATA");
    const std::string go = (f.path / "go").string();
    test_support::tty t(
        {"sh", "-c", "while [ ! -e '" + go + "' ]; do sleep 0.01; done; exec '" + tindral + "'"},
        test_support::tty_options().at((f.path / "DATA").string()));
    t.send("rain" + test_support::key::enter);
    // The echo says that the terminal has taken the keys in.
    ASSERT_TRUE(t.wait_for("rain")) << t.text();
    f.put("go", "");
    ASSERT_TRUE(t.wait_for("ain\xe2\x95\x90  occurs 19 times in the data.")) << t.text();
    t.send("n" + test_support::key::enter + test_support::key::enter);
    ASSERT_TRUE(t.wait_row(6, menu_row)) << t.text();
    t.send("q");
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST(TindralStart, PromptsForTheLocationAndRemembersIt) {
    folder f;
    f.copy_sample("WORDS");
    fs::create_directories(f.path / "HOME");
    {
        test_support::tty t({tindral}, test_support::tty_options().at((f.path / "HOME").string()));
        ASSERT_TRUE(t.wait_for(" What drive is KELVORA.DAT on? [default = this one]")) << t.text();
        EXPECT_EQ(t.colour_runs(7), "13*5 31*54 13*21");
        EXPECT_EQ(t.cursor(), std::make_pair(57, 7));
        t.send(test_support::key::enter);
        ASSERT_TRUE(t.wait_for("What directory is KELVORA.DAT in?   (\"Q\" to quit)")) << t.text();
        EXPECT_EQ(t.cursor(), std::make_pair(9, 10));
        // Typed in lower case with a trailing backslash, though the folder on disk is WORDS: the
        // lookup has to ignore case.
        t.send(f.dos("words") + "\\" + test_support::key::enter);
        ASSERT_TRUE(t.wait_row(6, menu_row)) << t.text();
        // Enter alone also leaves the menu.
        t.send(test_support::key::enter);
        EXPECT_EQ(t.wait_exit(), 0);
    }
    // What is stored differs from what was typed: the default drive is put in front, the letters
    // are upper case and the last backslash is gone.
    std::string stored = "C:" + f.dos("WORDS");
    // toupper is undefined for negative values, hence the cast through unsigned char.
    for (char& c : stored) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(f.read("HOME/KELVORA.INI"), stored + "\r\n");

    // The next start finds the data at once.
    test_support::tty again({tindral}, test_support::tty_options().at((f.path / "HOME").string()));
    ASSERT_TRUE(again.wait_row(6, menu_row)) << again.text();
    again.send("Q");
    EXPECT_EQ(again.wait_exit(), 0);
}

TEST(TindralStart, QuitAtTheDrivePrompt) {
    folder f;
    test_support::tty t({tindral}, test_support::tty_options().at(f.path.string()));
    ASSERT_TRUE(t.wait_for("What drive is KELVORA.DAT on?")) << t.text();
    t.send("q");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.wait_for("What drive is KELVORA.DAT on?")) << t.text();
    // Quitting before a location is given must leave no settings file behind.
    EXPECT_FALSE(fs::exists(f.path / "KELVORA.INI"));
}

TEST(TindralStart, TheFatalStopStaysReadable) {
    folder f;
    // One word, and a rime index that names a second one.
    f.put("KELVORA.DAT", "bait        ai  ait   t  \r\n");
    f.put("ASSON.NDX", "ai     1\r\n");
    // The explicit length keeps the zero byte, at which a plain C string would end. Low byte first
    // this is 1, the second word counting from zero, while the 0 in SUFFIX.NDI is the one word
    // that exists.
    f.put("RIME.NDI", std::string("\x01\x00", 2));
    f.put("RIME.NDX", "ait    1 0\r\n");
    f.put("SUFFIX.NDI", std::string("\x00\x00", 2));
    f.put("SUFFIX.NDX", "t      1 0\r\n");
    test_support::tty t({tindral}, test_support::tty_options().at(f.path.string()));
    // Even the fatal stop ends with status 0 and waits for no key, so only the screen tells it
    // from a normal end.
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(
        t.wait_row(8, std::string(9, ' ') +
                          "Index file (RIME.NDI) does not match the data file.  Terminating."))
        << t.text();
    EXPECT_EQ(t.row(9), " Can't get here from there!");
    // Only the first run is compared: 28 columns, one more than the 27 characters of the message.
    EXPECT_EQ(t.colour_runs(9).substr(0, 5), "31*28");
    EXPECT_EQ(t.row(6), std::string(17, ' ') + "Reading input files: 1 Words..");
}

TEST(TindralStart, TheIndexNoticeStaysReadable) {
    folder f;
    f.copy_sample("");
    // With one index file gone and the rest of the sample intact, the program stops with the
    // notice instead of reaching the menu.
    fs::remove(f.path / "SUFFIX.NDX");
    test_support::tty t({tindral}, test_support::tty_options().at(f.path.string()));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(
        t.wait_row(7, "    Index Files need updating.  You must run INDEX.COM to recreate them."))
        << t.text();
    EXPECT_EQ(t.colour_runs(7), "13*2 31*72 13*6");
}

} // namespace
