// Start-up: the title block, the data location from the settings file or the prompts, the
// settings file written, and the data file's stamp.
#include "support/other_user.h"
#include "support/tindral/dialogue.h"

#include "tindral/data/location.h"
#include "tindral/frame/conventions.h"
#include "tindral/lookup/indexes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

using test_support::dialogue;
using test_support::text_at;
using test_support::trimmed;

// The status the start ends with: a quit at a prompt returns for main to end with 0.
int start(dialogue& r) {
    bool went_on = true;
    const int status = r.run([&](tindral::program& p) { went_on = tindral::start_up(p); });
    return status == test_support::returned && !went_on ? 0 : status;
}

TEST(TitleBlock, FourHighlightedRowsOnABlueScreen) {
    dialogue r;
    test_support::write_database(r, "", test_support::sample_database());
    ASSERT_EQ(start(r), test_support::returned);
    EXPECT_EQ(r.scr.text(), test_support::titled_screen_text());
    for (int y = 1; y <= 4; ++y) EXPECT_EQ(r.scr.colour_runs(y), test_support::title_row_colours);
    // Runs are written as colour*columns, and those of a row add up to 80, so "13*80" is a whole
    // row in one colour.
    for (int y = 5; y <= 25; ++y) EXPECT_EQ(r.scr.colour_runs(y), "13*80") << y;
    for (int y = 1; y <= 4; ++y) {
        EXPECT_EQ(tindral::title_line(y).size(), 66u) << "line " << y;
        for (char c : tindral::title_line(y)) EXPECT_TRUE(c >= 32 && c < 127) << "line " << y;
    }
}

// While the index builder holds the data folder, the start waits with its screen shown.
TEST(StartUp, TheScreenIsShownWhileARebuildHoldsTheSet) {
    dialogue r;
    test_support::write_database(r, "", test_support::sample_database());
    const int held = open(r.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // The rebuild ends as soon as the screen is shown.
    struct ending_view final : dos::screen_view {
        ending_view(const dos::screen& s, int fd) : scr(s), lock(fd) {}
        void show() override {
            shown = scr.text();
            if (lock >= 0) close(lock);
            lock = -1;
        }
        const dos::screen& scr;
        int lock;
        std::string shown;
    } view(r.scr, held);
    r.scr.set_view(&view, &r.clk);
    ASSERT_EQ(start(r), test_support::returned);
    r.scr.set_view(nullptr);
    if (view.lock >= 0) close(view.lock);
    EXPECT_EQ(view.shown, test_support::titled_screen_text());
}

TEST(StartUp, DataInTheCurrentDirectoryNeedsNoPromptAndWritesNoSettings) {
    dialogue r;
    r.cd("WORK");
    test_support::write_database(r, "WORK", test_support::sample_database(),
                                 test_support::local_time(2024, 3, 10, 12, 34, 57));
    ASSERT_EQ(start(r), test_support::returned);
    EXPECT_EQ(r.prog.loc.data_dir, "C:\\WORK\\");
    EXPECT_TRUE(r.kbd.shots.empty());
    EXPECT_FALSE(r.exists("WORK/KELVORA.INI"));
    EXPECT_FALSE(r.exists("KELVORA.INI"));
    EXPECT_EQ(r.prog.conv.saved_pos.x, 18);
    EXPECT_EQ(r.prog.conv.saved_pos.y, 6);
    EXPECT_EQ(r.scr.where_x(), 18);
    EXPECT_EQ(r.scr.where_y(), 6);
    EXPECT_FALSE(r.prog.quit);
    EXPECT_EQ(r.scr.text(), test_support::titled_screen_text());
    EXPECT_EQ(r.prog.loc.data_stamp, (dos::file_stamp{2024, 3, 10, 12, 34, 56}));
    EXPECT_EQ(tindral::index_file_name(tindral::index_kind::asson, tindral::ndx), "ASSON.NDX");
    EXPECT_EQ(tindral::index_file_name(tindral::index_kind::rime, tindral::ndi), "RIME.NDI");
    EXPECT_EQ(tindral::index_file_name(tindral::index_kind::suffix, tindral::ndx), "SUFFIX.NDX");
}

// A host directory may lie deeper than a DOS path of 80 characters: where the data
// directory stands for the current directory (no settings, or a bare drive in them or in
// the answers) it is taken whole, and the indexes are looked for beside the data.
// Ten folders deep: the host path, and its DOS path (93 characters, ending in a backslash).
struct deep_folder {
    std::string host = "DEEPDIR0", dos = "C:\\DEEPDIR0\\";
    deep_folder() {
        // Nine rounds add 9 characters each to both paths: the host path grows from 8 to 89, the
        // DOS path from 12 to 93.
        for (char i = '1'; i <= '9'; ++i) {
            host.append("/DEEPDIR").push_back(i);
            dos.append("DEEPDIR").append(1, i).append("\\");
        }
    }
};

TEST(StartUp, ADeepCurrentDirectoryIsTakenWhole) {
    const deep_folder folder;
    const std::string& deep = folder.host;
    const std::string& dos_deep = folder.dos;
    // Guards the cases below: with a path of 80 characters or fewer they would pass even if the
    // path were cut.
    ASSERT_GT(dos_deep.size(), 80u);
    struct {
        const char* settings; // nullptr: none
        const char* keys;
        const char* settings_after;
    } cases[] = {
        {nullptr, "", nullptr},
        {"C:\r\n", "", "C:\r\n"},
        // Enter, Enter: the current directory of the current drive.
        {"C:\\NOWHERE\r\n", "\r\r", "C:\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no settings");
        dialogue r(c.keys);
        r.cd(deep);
        test_support::write_database(r, deep, test_support::sample_database());
        if (c.settings) r.write_file(deep + "/KELVORA.INI", c.settings);
        ASSERT_EQ(start(r), test_support::returned) << r.scr.text();
        EXPECT_EQ(r.prog.loc.data_dir, dos_deep);
        // A null settings_after means that no file may exist: data found without a prompt must not
        // create one.
        EXPECT_EQ(r.exists(deep + "/KELVORA.INI"), c.settings_after != nullptr);
        if (c.settings_after) {
            EXPECT_EQ(r.read_file(deep + "/KELVORA.INI"), c.settings_after);
        }
    }
}

// A data directory read from the settings file or typed keeps the DOS limit of 80
// characters: a deeper one is cut there, the data file is not found, and the prompts come.
TEST(StartUp, ADataDirectoryReadOrTypedIsCutAt80Characters) {
    const deep_folder deep;
    // The cut falls inside the ninth folder name. The drive and the folders DEEPDIR0 to DEEPDIR7
    // take 75 characters, and "DEEPD" fills the other five, which names no folder that exists.
    const std::string cut = deep.dos.substr(0, 80);
    // Without its last backslash the path still has 92 characters, so it is over the limit.
    const std::string settings = deep.dos.substr(0, deep.dos.size() - 1) + "\r\n";
    // Enter for this drive, the folder without its drive, Enter; Q at the next drive prompt.
    std::string typed(1, '\r');
    // Appending from position 2 leaves out "C:", since the drive prompt has already settled the
    // drive.
    typed.append(deep.dos, 2).append("\rq");
    struct {
        const char* what;
        bool with_settings;
        std::string keys;
        std::string settings_after;
    } const cases[] = {
        {"read from the settings file", true, "q", settings},
        {"typed at the prompt", false, typed, cut + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogue r(c.keys);
        r.cd("HERE");
        // The database does lie at the full path, so only the cut keeps it from being found.
        test_support::write_database(r, deep.host, test_support::sample_database());
        if (c.with_settings) r.write_file("HERE/KELVORA.INI", settings);
        EXPECT_EQ(start(r), 0);
        EXPECT_EQ(text_at(r.scr, 6, 7, 15), " What drive is ");
        EXPECT_EQ(r.kbd.keys.pending(), 0u);
        // A path read from the file is not written back in its cut form, while a typed one is
        // stored as it was cut.
        EXPECT_EQ(r.read_file("HERE/KELVORA.INI"), c.settings_after);
    }
}

TEST(StartUp, SettingsOfTheCurrentDirectoryWinOverTheRoots) {
    dialogue r;
    test_support::write_database(r, "WORDS", test_support::sample_database());
    r.write_file("KELVORA.INI", "C:\\WORDS\r\n");
    r.write_file("HERE/KELVORA.INI", "C:\\NOWHERE\r\n");
    r.cd("HERE");
    r.kbd.type("q");
    EXPECT_EQ(start(r), 0);
    // The root's file would have led to the data, but it is not tried after the nearer one fails:
    // the user is asked instead.
    EXPECT_EQ(r.prog.loc.data_dir, "C:\\NOWHERE\\");
    ASSERT_EQ(r.kbd.shots.size(), 1u);
    EXPECT_EQ(r.read_file("HERE/KELVORA.INI"), "C:\\NOWHERE\r\n");

    dialogue root_only;
    test_support::write_database(root_only, "WORDS", test_support::sample_database());
    root_only.write_file("KELVORA.INI", "C:\\WORDS\r\n");
    root_only.cd("HERE");
    ASSERT_EQ(start(root_only), test_support::returned);
    EXPECT_EQ(root_only.prog.loc.data_dir, "C:\\WORDS\\");
    // Settings found in the root are used from there and not copied into the current directory.
    EXPECT_FALSE(root_only.exists("HERE/KELVORA.INI"));
}

TEST(StartUp, SettingsLines) {
    struct settings_case {
        const char* file; // KELVORA.INI in the working directory HERE
        const char* data; // folder of the database
        const char* data_dir;
    };
    // Only the first line counts, with or without a line end, and its case is kept. A backslash is
    // added where none ends the path, so an empty first line becomes "\", the root of the drive.
    const settings_case cases[] = {
        {"C:\\WORDS\r\n", "WORDS", "C:\\WORDS\\"},
        {"C:\\WORDS\\\r\n", "WORDS", "C:\\WORDS\\"},
        {"c:\\words\r\nC:\\OTHER\r\n", "WORDS", "c:\\words\\"},
        {"C:\\WORDS", "WORDS", "C:\\WORDS\\"},
        {"\r\nC:\\WORDS\r\n", "", "\\"},
        // A bare drive is that drive's current directory, in the probe and afterwards.
        {"C:\r\n", "HERE", "C:\\HERE\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dialogue r;
        test_support::write_database(r, c.data, test_support::sample_database());
        r.write_file("HERE/KELVORA.INI", c.file);
        r.cd("HERE");
        ASSERT_EQ(start(r), test_support::returned);
        EXPECT_EQ(r.prog.loc.data_dir, c.data_dir);
        EXPECT_TRUE(r.kbd.shots.empty());
    }
}

TEST(StartUp, DrivePromptAndDirectoryPrompt) {
    dialogue r;
    test_support::write_database(r, "WORDS", test_support::sample_database());
    r.cd("HERE");
    r.kbd.type("\r\\words\\\r");
    // The screen as the terminal last showed it before the settings file was written, the
    // terminal's progress shows paced by a clock that stands still.
    struct before_write final : dos::screen_view {
        explicit before_write(dialogue& d) : r(d) {}
        void show() override {
            if (!r.exists("HERE/KELVORA.INI")) shown = r.scr.text();
        }
        dialogue& r;
        std::string shown;
    } view(r);
    r.scr.set_view(&view, &r.clk);
    r.scr.show_progress();
    ASSERT_EQ(start(r), test_support::returned);
    r.scr.set_view(nullptr);
    EXPECT_EQ(view.shown, test_support::titled_screen_text()) << "the prompts still shown";

    const dos::screen& drive = r.shot(0);
    EXPECT_EQ(drive.text(), test_support::titled_screen_text({
                                "",
                                "",
                                "      What drive is KELVORA.DAT on? [default = this one]",
                            }));
    EXPECT_EQ(drive.colour_runs(7), "13*5 31*54 13*21");
    EXPECT_EQ(drive.where_x(), 57);
    EXPECT_EQ(drive.where_y(), 7);

    const dos::screen& dir = r.shot(1);
    EXPECT_EQ(dir.text(), test_support::titled_screen_text({
                              "",
                              "",
                              "      What drive is KELVORA.DAT on? [default = this one]",
                              "",
                              "      What directory is KELVORA.DAT in?   (\"Q\" to quit)",
                              "      C:",
                          }));
    EXPECT_EQ(dir.colour_runs(9), "13*5 31*51 13*24");
    EXPECT_EQ(dir.colour_runs(10), "13*5 31*51 13*24");
    EXPECT_EQ(dir.where_x(), 9);
    EXPECT_EQ(dir.where_y(), 10);
    // The typed text is echoed in the normal colours over the field.
    const dos::screen& typed = r.shot(3);
    EXPECT_EQ(text_at(typed, 6, 10, 6), " C:\\w ");
    EXPECT_EQ(typed.colour_runs(10), "13*5 31*3 13*2 31*46 13*24");

    EXPECT_EQ(r.read_file("HERE/KELVORA.INI"), "C:\\WORDS\r\n");
    EXPECT_EQ(r.prog.loc.data_dir, "C:\\WORDS\\");
    // The title block is drawn again; the prompts are gone.
    EXPECT_EQ(r.scr.text(), test_support::titled_screen_text());
}

TEST(StartUp, AWrongAnswerIsStoredAndAskedAgain) {
    dialogue r;
    test_support::write_database(r, "HERE/WORDS", test_support::sample_database());
    r.cd("HERE");
    // This time the drive key is the letter itself, not Enter, and the directory does not exist.
    r.kbd.type("c\\nope\r");
    r.kbd.type("\rwords\r");
    ASSERT_EQ(start(r), test_support::returned);
    // Drive key, 6 keys of the first line, drive key, 6 of the second.
    EXPECT_EQ(r.kbd.shots.size(), 14u);
    // Seven keys make up the first answer, so shot 7 is the screen at the eighth: the drive prompt
    // has come back.
    EXPECT_EQ(text_at(r.shot(7), 6, 7, 15), " What drive is ");
    // No backslash follows the drive, so the path is relative to the current directory of C:,
    // which is HERE, and finds HERE/WORDS.
    EXPECT_EQ(r.read_file("HERE/KELVORA.INI"), "C:WORDS\r\n");
    EXPECT_EQ(r.prog.loc.data_dir, "C:WORDS\\");
}

TEST(StartUp, AnEmptyAnswerIsTheCurrentDirectoryOfTheDrive) {
    dialogue r;
    r.cd("HERE");
    test_support::write_database(r, "HERE", test_support::sample_database());
    r.write_file("HERE/KELVORA.INI", "C:\\NOWHERE\r\n");
    // The directory typed is a lone backslash. Dropping it leaves just the drive, and "C:" stands
    // for its current directory, HERE, not for the root.
    r.kbd.type("\r\\\r");
    ASSERT_EQ(start(r), test_support::returned);
    EXPECT_EQ(r.read_file("HERE/KELVORA.INI"), "C:\r\n");
    EXPECT_EQ(r.prog.loc.data_dir, "C:\\HERE\\");
}

TEST(StartUp, QuitAtEitherPromptLeavesTheSettingsAlone) {
    for (const char* keys : {"q", "Q", "\rq\r", "\rQ\r", "dx\x1bq\r"}) {
        SCOPED_TRACE(keys);
        dialogue r;
        r.cd("HERE");
        r.kbd.type(keys);
        EXPECT_EQ(start(r), 0);
        EXPECT_FALSE(r.thrown) << "the quit returns, as the menu's does";
        EXPECT_FALSE(r.exists("HERE/KELVORA.INI"));
        EXPECT_EQ(r.kbd.keys.pending(), 0u);
    }
}

TEST(StartUp, ADriveKeyIsTakenWithoutCheck) {
    dialogue r;
    r.cd("HERE");
    r.kbd.type("x\\words\rq");
    EXPECT_EQ(start(r), 0);
    // The answer is written, in upper case, before it is known to lead anywhere: the data is not
    // found, and the final Q quits without undoing the write.
    EXPECT_EQ(r.read_file("HERE/KELVORA.INI"), "X:\\WORDS\r\n");
    EXPECT_EQ(text_at(r.shot(1), 6, 10, 4), " X: ");
}

TEST(StartUp, ReadOnlyFilesAreFoundAndFresh) {
    // Permission bits do not hold back the superuser, so this test means something only when the
    // program runs as another user.
    SKIP_UNLESS_OTHER_USER();
    dialogue r;
    test_support::write_database(r, "WORDS", test_support::sample_database());
    r.write_file("KELVORA.INI", "C:\\WORDS\r\n");
    for (const char* f : {"KELVORA.INI", "WORDS/KELVORA.DAT", "WORDS/ASSON.NDX", "WORDS/RIME.NDI",
                          "WORDS/RIME.NDX", "WORDS/SUFFIX.NDI", "WORDS/SUFFIX.NDX"})
        std::filesystem::permissions(r.host(f), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::group_read |
                                                    std::filesystem::perms::others_read);
    // The checks on the program's state are made inside the callback and come back as one number,
    // 0 if all of them hold.
    int code = test_support::as_other_user([&] {
        int status = r.run([](tindral::program& p) {
            tindral::start_up(p);
            // Needs the location that start_up has just found, and opens the data and index files
            // under the same read-only permissions.
            tindral::read_input_files(p);
        });
        return status == test_support::returned && r.prog.loc.data_dir == "C:\\WORDS\\" &&
                       r.prog.words.word_count == 7 &&
                       r.prog.index_of(tindral::index_kind::suffix).index_count == 2
                   ? 0
                   : 1;
    });
    EXPECT_EQ(code, 0);
}

// The installed database is opened only where nothing here says where the data are; a
// settings file or data file here in any form that cannot be read says it, and the data
// are asked for as when they are not where the settings say.
TEST(StartUp, WhatIsHereButCannotBeReadLeadsToTheQuestionNotTheInstalledData) {
    const struct {
        const char* what;
        void (*make)(dialogue&);
        bool as_other_user;
    } cases[] = {
        {"nothing", [](dialogue&) {}, false},
        {"settings folder",
         [](dialogue& r) { std::filesystem::create_directory(r.host("HERE/KELVORA.INI")); }, false},
        {"settings link to nothing",
         [](dialogue& r) { std::filesystem::create_symlink("gone", r.host("HERE/KELVORA.INI")); },
         false},
        {"data link to nothing",
         [](dialogue& r) { std::filesystem::create_symlink("gone", r.host("HERE/KELVORA.DAT")); },
         false},
        {"settings of mode 000",
         [](dialogue& r) {
             r.write_file("HERE/KELVORA.INI", "C:\\INST\r\n");
             std::filesystem::permissions(r.host("HERE/KELVORA.INI"), std::filesystem::perms::none);
         },
         true},
        {"working folder of mode 311",
         [](dialogue& r) {
             using std::filesystem::perms;
             std::filesystem::permissions(r.host("HERE"), perms::owner_write | perms::owner_exec |
                                                              perms::group_exec |
                                                              perms::others_exec);
         },
         true},
        {"working folder of mode 000",
         [](dialogue& r) {
             std::filesystem::permissions(r.host("HERE"), std::filesystem::perms::none);
         },
         true},
    };
    std::string skipped; // a case that needs the other user, where there is none
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.as_other_user && !test_support::no_other_user().empty()) {
            skipped = c.what;
            continue;
        }
        dialogue r;
        test_support::write_database(r, "INST", test_support::sample_database());
        r.prog.loc.installed_dir = "C:\\INST\\";
        r.cd("HERE");
        c.make(r);
        r.kbd.type("q");
        const bool installed = std::string_view(c.what) == "nothing";
        const auto body = [&] {
            const int status = start(r);
            return (installed
                        ? status == test_support::returned && r.prog.loc.data_dir == "C:\\INST\\"
                        : status == 0 && r.kbd.shots.size() == 1)
                       ? 0
                       : 1;
        };
        EXPECT_EQ(c.as_other_user ? test_support::as_other_user(body) : body(), 0);
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped << ": " << test_support::no_other_user();
}

// While the index builder holds the data's folder, the set is read only once it is done,
// and then as the builder left it.
TEST(StartUp, TheSetIsReadWhenARebuildOfItIsDone) {
    dialogue r;
    const test_support::database before = test_support::sample_database();
    const test_support::database after{{before.lines.begin(), before.lines.begin() + 4}};
    test_support::write_database(r, "", before);
    const int held = ::open(r.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0); // as a run of the index builder holds it
    std::thread rebuild([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        test_support::write_database(r, "", after);
        ::close(held);
    });
    const int status = r.run([](tindral::program& p) {
        tindral::start_up(p);
        tindral::read_input_files(p);
    });
    rebuild.join();
    EXPECT_EQ(status, test_support::returned) << r.scr.text();
    EXPECT_EQ(r.prog.words.word_count, 4);
    EXPECT_FALSE(r.prog.loc.set_hold.held()); // a later rebuild need not wait for the browsing
}

TEST(StartUp, AFailedSettingsWriteIsTheGeneralErrorReport) {
    SKIP_UNLESS_OTHER_USER();
    dialogue r;
    r.cd("HERE"); // root's, not writable by nobody
    // Any complete answer will do: the settings are written before a wrong directory could lead to
    // another prompt, and that write is what fails.
    r.kbd.type("\r\\words\r");
    int code = test_support::as_other_user([&] {
        int status = start(r);
        // The rows given start below the four title rows, so the error stands in row 6. The
        // prompts are no longer on the screen when it is reported.
        const std::string report =
            test_support::titled_screen_text({"", "I/O error 05, PC=0220", "Program aborted"});
        return status == 1 && r.scr.text() == report ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    // The refused write must not leave an empty settings file behind, which the next start would
    // read.
    EXPECT_FALSE(r.exists("HERE/KELVORA.INI"));
}

} // namespace
