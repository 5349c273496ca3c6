// The screen and keyboard layer in a real terminal, through its demo program.
#include "support/temp_dir.h"
#include "support/tty.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using test_support::tty;

const std::string demo = TEST_BIN_DIR "/tests/term_demo";

using test_support::read_file;

using test_support::temp_dir;

// A key that is no character shows as two codes, 27 and a second number: Up is "27 72". Codes are
// decimal and separated by one blank, also between keys.
struct key_case {
    const char* what;
    std::string bytes; // as the terminal sends them
    std::string codes; // as the demo shows the keys it read
};

// Several keys appear in more than one encoding, as terminals differ in what they send, and must
// give the same codes. The last two rows expect no codes at all: their bytes must be consumed
// without leaving stray characters behind.
const key_case key_cases[] = {
    {"letters", "aZ", "97 90"},
    {"Enter", test_support::key::enter, "13"},
    {"Backspace as DEL", test_support::key::backspace, "8"},
    {"Backspace as BS", "\b", "8"},
    {"Up", test_support::key::up, "27 72"},
    {"Up in application mode", "\x1bOA", "27 72"},
    {"Down Left Right",
     test_support::key::down + test_support::key::left + test_support::key::right,
     "27 80 27 75 27 77"},
    {"Home as CSI H", test_support::key::home, "27 71"},
    {"Home as SS3 H", "\x1bOH", "27 71"},
    {"Home as 1~", "\x1b[1~", "27 71"},
    {"End", test_support::key::end, "27 79"},
    {"PgUp PgDn", test_support::key::pgup + test_support::key::pgdn, "27 73 27 81"},
    {"Insert Delete", test_support::key::insert + test_support::key::del, "27 82 27 83"},
    {"F1 F10", test_support::key::f1 + test_support::key::f10, "27 59 27 68"},
    {"UTF-8 e acute", "\xc3\xa9", "130"},
    {"UTF-8 double line", "\xe2\x95\x90", "205"},
    {"not in code page 437", "\xe2\x82\xac", ""},
    {"unknown sequence", "\x1b[99~", ""},
};

TEST(terminal_e2e, key_decoding_table) {
    tty t({demo, "keys"});
    ASSERT_TRUE(t.wait_row(2, "1:")) << t.text();
    int n = 1;
    for (const auto& c : key_cases) {
        // The # makes the demo close its row with "end" and begin the next number. It follows the
        // key's bytes directly, so a decoder that took one byte too many would swallow it and the
        // row would stay open.
        t.send(c.bytes + "#");
        // The first case gives "1: 97 90 end"; one without codes, such as the seventeenth, gives
        // "17: end" with a single blank.
        std::string want =
            std::to_string(n) + ": " + c.codes + (c.codes.empty() ? "" : " ") + "end";
        // The line breaks on both sides force a match of the whole row; without them "1: 13 end"
        // would also be found inside "11: 13 end".
        EXPECT_TRUE(t.wait_for("\n" + want + "\n")) << c.what << "\n" << t.text();
        // Counted after a failed case too, because the demo's own number moves on with each #.
        ++n;
    }
}

TEST(terminal_e2e, lone_esc_arrives_alone_after_a_short_wait) {
    tty t({demo, "keys"});
    ASSERT_TRUE(t.wait_row(2, "1:")) << t.text();
    t.send(test_support::key::esc);
    // Seeing 27 on the screen proves that the wait after Esc has run out. An H sent together with
    // the Esc could be taken as the rest of a sequence. The final row has the same codes as Up,
    // here made by two keys.
    ASSERT_TRUE(t.wait_row(2, "1: 27")) << t.text();
    t.send("H#");
    EXPECT_TRUE(t.wait_row(2, "1: 27 72 end")) << t.text();
}

TEST(terminal_e2e, keys_typed_before_start_up_are_kept_in_order) {
    temp_dir dir;
    fs::path gate = dir.path() / "gate";
    // The shell holds the program back until the keys are typed.
    tty t({"sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.01; done; exec \"$1\" keys",
           gate.string(), demo});
    // These bytes arrive while the shell still loops, so they sit in the terminal's input queue. A
    // program that discarded pending input when it set its terminal modes would lose them.
    t.send("ab" + test_support::key::up + "c");
    // Creating the empty file is the signal: the shell's loop ends and the demo takes the shell's
    // place.
    std::ofstream(gate).close();
    EXPECT_TRUE(t.wait_row(2, "1: 97 98 27 72 99")) << t.text();
}

TEST(terminal_e2e, line_input_editing) {
    tty t({demo, "line", "5"});
    ASSERT_TRUE(t.wait_row(1, ">")) << t.text();
    // The limit is 5 characters: "abc" less one is "ab", d makes "abd", Up adds nothing, x and y
    // fill the line, and z is dropped.
    t.send("abc" + test_support::key::backspace + "d" + test_support::key::up + "xyz" +
           test_support::key::enter);
    EXPECT_TRUE(t.wait_row(2, "[abdxy]")) << t.text();
    EXPECT_EQ(t.row(1), "> abdxy");
    // Esc clears the line only once its wait for a following sequence is over, so the next
    // keys go after the cleared row: "ok" typed sooner would follow the Esc as ESC O k.
    t.send("gone");
    ASSERT_TRUE(t.wait_row(3, "> gone")) << t.text();
    t.send(test_support::key::esc);
    ASSERT_TRUE(t.wait_row(3, ">")) << t.text();
    t.send("ok" + test_support::key::enter);
    EXPECT_TRUE(t.wait_row(4, "[ok]")) << t.text();
    // Enter on an empty line ends the demo.
    t.send(test_support::key::enter);
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST(terminal_e2e, colours_and_glyphs) {
    // With 8 colours (screen) a bright text colour is bold, and a bright background is shown
    // dark.
    for (const char* term : {"tmux-256color", "screen"}) {
        tty t({"sh", "-c", "TERM=$1 exec \"$0\" colours", demo, term});
        ASSERT_TRUE(t.wait_for("end")) << t.text();
        bool eight = term == std::string("screen");
        for (int bg = 0; bg < 16; ++bg) {
            std::string runs;
            char run[16];
            for (int fg = 0; fg < 16; ++fg) {
                // A run is background digit, text digit, and number of cells. Background 9 with
                // text 12 gives "9C*2", or "1C*2" with 8 colours, since 9 & 7 is 1. The text digit
                // keeps its bright value in both.
                std::snprintf(run, sizeof run, "%s%X%X*2", fg ? " " : "", eight ? bg & 7 : bg, fg);
                runs += run;
            }
            // Sixteen runs of 2 cells make 32; the other 48 of the 80 cells have the colours 13.
            runs += " 13*48";
            EXPECT_EQ(t.colour_runs(bg + 1), runs) << term << ", background " << bg;
        }
        EXPECT_EQ(t.row(17), "╔══╗ été end");
        EXPECT_TRUE(t.row(1).starts_with("█0█1█2")) << t.row(1);
        // The row has 12 characters, so the cursor stands in column 13, counted from 1, just after
        // "end".
        EXPECT_EQ(t.cursor(), (std::pair{13, 17}));
        EXPECT_TRUE(t.cursor_visible());
    }
}

// What a program writes just before it ends reaches the screen, however late the terminal
// reads it: tmux forgets what it has not read once the pane's own process is gone. Here the
// terminal is stopped while the program writes its last lines and ends.
TEST(terminal_e2e, output_just_before_the_end_is_kept) {
    temp_dir d;
    const std::string go = d.str() + "/go";
    tty t({"sh", "-c",
           "while [ ! -e '" + go + "' ]; do sleep 0.01; done; seq 1 1000; printf 'the end'"});
    const pid_t server = std::atoi(t.tmux({"display", "-p", "#{pid}"}).c_str());
    const pid_t pane = std::atoi(t.tmux({"display", "-p", "#{pane_pid}"}).c_str());
    ASSERT_GT(server, 0);
    ASSERT_GT(pane, 0);
    struct resume {
        pid_t pid;
        ~resume() { ::kill(pid, SIGCONT); }
    } resumed{server};
    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    std::ofstream(go).put('\n');
    EXPECT_EQ(t.wait_exit(), 0);
    // The pane's process, which recorded the status, has ended or waits on the terminal.
    const std::string proc = "/proc/" + std::to_string(pane);
    EXPECT_TRUE(t.wait_until([&] {
        std::string stat = test_support::read_proc_file(proc + "/stat");
        const auto paren = stat.rfind(')');
        return paren == std::string::npos || stat.compare(paren, 3, ") Z") == 0 ||
               test_support::read_proc_file(proc + "/wchan").find("poll") != std::string::npos;
    }));
    ::kill(server, SIGCONT);
    EXPECT_TRUE(t.wait_for("the end", std::chrono::seconds(5))) << t.text();
}

TEST(terminal_e2e, ascii_stand_ins_outside_utf8) {
    tty t({demo, "colours"}, test_support::tty_options().in_locale("C"));
    ASSERT_TRUE(t.wait_for("end")) << t.text();
    // The same 12 cells as in UTF-8: the frame becomes + and -, each accented letter a question
    // mark, so nothing shifts.
    EXPECT_EQ(t.row(17), "+--+ ?t? end");
}

TEST(terminal_e2e, last_screen_stays_with_the_prompt_below) {
    // A terminal with a second screen, and one without colours or a second screen.
    const char* terms[] = {"tmux-256color", "vt100"};
    for (const char* term : terms) {
        // The shell stays to keep the pane alive: tmux shows no cursor in a dead pane.
        tty t({"sh", "-c", "TERM=$1 \"$0\" keys; echo \"[status $?]\"; read x", demo, term});
        ASSERT_TRUE(t.wait_row(2, "1:")) << term << "\n" << t.text();
        t.send("ab" + test_support::key::up + "q");
        ASSERT_TRUE(t.wait_for("[status 0]")) << term << "\n" << t.text();
        // This list counts from 0, so rows[0] is what row(1) gives. The five rows in sequence show
        // that the shell goes on directly below "bye", with no gap and nothing overwritten.
        auto rows = t.rows();
        EXPECT_EQ(rows[0], "keys:") << term;
        EXPECT_EQ(rows[1], "1: 97 98 27 72") << term;
        EXPECT_EQ(rows[2], "bye") << term;
        EXPECT_EQ(rows[3], "[status 0]") << term;
        EXPECT_EQ(rows[4], "") << term;
        EXPECT_TRUE(t.cursor_visible()) << term;
    }
}

TEST(terminal_e2e, last_screen_keeps_its_colours) {
    // Without colours (vt100), the highlight is shown in reverse video.
    struct {
        const char* term;
        const char* normal;
        // The highlight is the normal pair swapped, 13 to 31 and 07 to 70. It covers 28 cells: the
        // 27 characters of the message and one blank after it, which the text of the row does not
        // show. 28 + 52 fill the row.
        const char* highlight;
    } cases[] = {{"tmux-256color", "13*80", "31*28 13*52"}, {"vt100", "07*80", "70*28 07*52"}};
    for (auto c : cases) {
        tty t({"sh", "-c", "TERM=$1 exec \"$0\" fatal", demo, c.term});
        ASSERT_EQ(t.wait_exit(), 0) << c.term << "\n" << t.text();
        EXPECT_EQ(t.row(7), " Can't get here from there!") << c.term;
        EXPECT_EQ(t.colour_runs(6), c.normal) << c.term;
        EXPECT_EQ(t.colour_runs(7), c.highlight) << c.term;
    }
}

// An unknown type, and one that cannot place the cursor: one line, nothing drawn.
TEST(terminal_e2e, unknown_or_unfit_terminal_type_is_refused) {
    struct {
        const char* term;
        const char* line;
    } cases[] = {
        {"no-such-terminal", "term_demo: this terminal type is unknown; set TERM"},
        {"dumb", "term_demo: terminal type \"dumb\" cannot place the cursor; set TERM"},
    };
    for (const auto& c : cases) {
        // The message goes to standard error, so 2>&1 brings it to the screen whatever the shell
        // was given. With the status in row 2 directly under it, there is no room for anything
        // else drawn.
        tty t({"sh", "-c", "TERM=$1 \"$0\" keys 2>&1; echo \"[status $?]\"", demo, c.term});
        // The wait stops short of the number, so that a wrong status fails at once in the row
        // check, not by running out the wait.
        ASSERT_TRUE(t.wait_for("[status")) << t.text();
        EXPECT_EQ(t.row(1), c.line);
        EXPECT_EQ(t.row(2), "[status 1]") << t.text();
    }
}

// NO_COLOR draws as on a terminal without colours: every cell as a terminal of no colours
// (vt100) shows it.
TEST(terminal_e2e, no_color_draws_as_without_colours) {
    tty plain({"sh", "-c", "TERM=vt100 exec \"$0\" colours", demo});
    tty no_color({demo, "colours"}, test_support::tty_options().with("NO_COLOR=1"));
    tty empty({demo, "colours"}, test_support::tty_options().with("NO_COLOR="));
    // All three must have finished drawing before rows are compared; otherwise a half-drawn screen
    // could pass for a difference, or hide one.
    for (const tty* t : {&plain, &no_color, &empty}) ASSERT_TRUE(t->wait_for("end")) << t->text();
    for (int y = 1; y <= 17; ++y) {
        EXPECT_EQ(no_color.colour_runs(y), plain.colour_runs(y)) << "row " << y;
        if (y <= 16) {
            // NO_COLOR set to nothing counts as not set: these rows must be in colour and so
            // differ from vt100.
            EXPECT_NE(empty.colour_runs(y), plain.colour_runs(y)) << "an empty NO_COLOR, row " << y;
        }
    }
}

// The part of a larger window outside the 80x25 cells keeps the terminal's own colours: tmux
// reports no colour change after a row's 80th cell, nor on the rows below the screen.
TEST(terminal_e2e, larger_window_keeps_its_own_background) {
    tty t({demo, "colours"}, test_support::tty_options().sized(100, 30));
    ASSERT_TRUE(t.wait_for("end")) << t.text();
    // -e keeps the colour sequences in the capture and -N the trailing blanks; without them there
    // would be no colours to check and rows could end early.
    const std::string pane = t.tmux({"capture-pane", "-p", "-e", "-N"});
    std::istringstream lines(pane);
    int y = 0;
    for (std::string line; std::getline(lines, line) && y < 30;) {
        ++y;
        int cells = 0;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == '\x1b') {
                const std::size_t end = line.find('m', i);
                ASSERT_NE(end, std::string::npos) << line;
                // Skips the two characters ESC and [ and stops before the m: for ESC[39;49m this
                // leaves "39;49".
                const std::string sgr = line.substr(i + 2, end - i - 2);
                // Beyond the 80x25 cells only a return to the defaults may appear: 0 resets all,
                // 39 the text colour, 49 the background. The sequence right after the 80th cell is
                // checked too, since cells is then 80.
                if (cells >= 80 || y > 25) {
                    EXPECT_TRUE(sgr == "0" || sgr == "39" || sgr == "49" || sgr == "39;49")
                        << "row " << y << " after cell " << cells << ": " << sgr;
                }
                i = end + 1;
                continue;
            }
            const auto b = static_cast<unsigned char>(line[i]);
            // The first byte of a UTF-8 character tells its length: C3 starts two bytes, E2 three.
            // Stepping by characters keeps cells true; counting bytes, a row with block characters
            // would seem to pass column 80 too early.
            i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            ++cells;
        }
    }
    // Guards against an empty pass: with a short capture the loop would check few rows or none.
    EXPECT_EQ(y, 30);
}

TEST(terminal_e2e, fatal_stop_and_error_report_stay_readable) {
    struct {
        const char* mode;
        int status;
        std::vector<std::string> rows; // from row 6
    } cases[] = {
        {"fatal",
         0,
         {"Something is wrong. Terminating.", " Can't get here from there!", "[status 0]"}},
        {"error", 1, {"Saving", "I/O error 05, PC=0520", "Program aborted", "[status 1]"}},
    };
    for (const auto& c : cases) {
        tty t({"sh", "-c", "\"$0\" \"$1\"; echo \"[status $?]\"", demo, c.mode});
        ASSERT_TRUE(t.wait_for("[status")) << c.mode << "\n" << t.text();
        // The fatal screen has its message in row 6, the error report starts at the top. The
        // shell's status line is the last expected row in both, so it must come out below the text
        // and not over it.
        int first = c.mode == std::string("fatal") ? 6 : 1;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(t.row(first + static_cast<int>(i)), c.rows[i]) << c.mode << "\n" << t.text();
    }
}

// Shows in quick succession reach the terminal by the next show or key wait at the latest,
// and a show after a pause at once, while the program works on.
TEST(terminal_e2e, progress_shows_keep_the_terminal_current) {
    temp_dir words; // the demo's pause and long task last until a file here ends each
    tty t({demo, "progress", words.str()});
    words.write("slow");
    ASSERT_TRUE(t.wait_for("slow")) << t.text();
    EXPECT_EQ(t.row(1), "step 20") << "shown by the show after the pause";
    EXPECT_EQ(t.text().find("done"), std::string::npos) << "the long task is still at work";
    words.write("done");
    ASSERT_TRUE(t.wait_for("done")) << t.text();
    t.send("x");
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST(terminal_e2e, ctrl_c_and_ctrl_backslash_end_at_once_with_status_130) {
    // The byte 1C is Ctrl-\. Both keys must give 130, which is 128 plus the number of SIGINT,
    // although SIGQUIT by the same rule would give 131.
    for (const std::string& key : {test_support::key::ctrl_c, std::string("\x1c")}) {
        tty t({demo, "keys"});
        ASSERT_TRUE(t.wait_row(2, "1:")) << t.text();
        t.send("a");
        ASSERT_TRUE(t.wait_row(2, "1: 97")) << t.text();
        t.send(key);
        EXPECT_EQ(t.wait_exit(), 130) << int(key[0]);
        EXPECT_EQ(t.row(2), "1: 97");
    }
}

TEST(terminal_e2e, terminal_restored_after_each_signal) {
    // Most follow the shell's rule of 128 plus the signal number, SIGTERM giving 143. SIGHUP ends
    // with 1, and SIGQUIT shares the 130 of SIGINT.
    struct {
        int sig;
        int status;
    } cases[] = {{SIGTERM, 128 + SIGTERM},
                 {SIGHUP, 1},
                 {SIGINT, 130},
                 {SIGQUIT, 130},
                 {SIGUSR1, 128 + SIGUSR1},
                 {SIGALRM, 128 + SIGALRM},
                 {SIGXCPU, 128 + SIGXCPU},
                 {SIGRTMIN, 128 + SIGRTMIN}};
    for (auto c : cases) {
        temp_dir dir;
        // Core dumps allowed where the limits let them, so that one would show.
        tty t({"sh", "-c",
               "ulimit -c unlimited 2>/dev/null; stty -g > before; \"$0\" keys; "
               "echo \"[status $?]\"; stty -g > after; echo done; read x",
               demo},
              test_support::tty_options().at(dir.path().string()));
        ASSERT_TRUE(t.wait_row(2, "1:")) << t.text();
        t.send("x");
        ASSERT_TRUE(t.wait_row(2, "1: 120")) << t.text();
        pid_t program = t.child_pid();
        ASSERT_GT(program, 0);
        // The signal goes to the program alone: the shell has to live on to note the status and
        // the modes.
        t.signal(c.sig, program);
        ASSERT_TRUE(t.wait_for("done")) << "signal " << c.sig << "\n" << t.text();
        EXPECT_EQ(read_file(dir.path() / "before"), read_file(dir.path() / "after"))
            << "signal " << c.sig;
        EXPECT_EQ(t.row(1), "keys:");
        EXPECT_EQ(t.row(2), "1: 120");
        // The shell may say how the program ended before the status line.
        EXPECT_NE(t.text().find("\n[status " + std::to_string(c.status) + "]\n"), std::string::npos)
            << t.text();
        EXPECT_TRUE(t.cursor_visible());
        // The default action of SIGQUIT and SIGXCPU is to dump core, so with the limit lifted a
        // program that left them to it could leave a file here.
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_FALSE(e.path().filename().string().starts_with("core"))
                << "signal " << c.sig << " left " << e.path();
    }
}

TEST(terminal_e2e, ctrl_z_suspends_and_fg_resumes_with_the_screen) {
    // Suspending needs a shell with job control, hence an interactive bash; without start-up files
    // and with a set prompt, its screen is the same everywhere.
    tty t({"bash", "--norc", "--noprofile", "-i"}, test_support::tty_options().with("PS1=$ "));
    ASSERT_TRUE(t.wait_row(1, "$")) << t.text();
    t.send(demo + " keys" + test_support::key::enter);
    ASSERT_TRUE(t.wait_row(1, "keys:")) << t.text();
    t.send("ab");
    ASSERT_TRUE(t.wait_row(2, "1: 97 98")) << t.text();
    t.send("\x1a");
    ASSERT_TRUE(t.wait_for("Stopped")) << t.text();
    t.send("fg" + test_support::key::enter);
    // The first keys must come back with the redrawn screen. The c typed next is appended to them,
    // which shows that the program kept its state as well as its picture.
    ASSERT_TRUE(t.wait_row(1, "keys:")) << t.text();
    t.send("c");
    EXPECT_TRUE(t.wait_row(2, "1: 97 98 99")) << t.text();
    t.send("q");
    EXPECT_TRUE(t.wait_for("bye\n$")) << t.text();
}

TEST(terminal_e2e, small_window_waits_and_keeps_the_keys) {
    tty t({demo, "keys"}, test_support::tty_options().sized(80, 24));
    ASSERT_TRUE(t.wait_for("Window is 80x24, 80x25 needed: please enlarge it (Ctrl-C leaves)."))
        << t.text();
    // Typed while only the notice is shown: the keys must wait and appear once the window is large
    // enough.
    t.send("ab");
    t.resize(80, 25);
    EXPECT_TRUE(t.wait_row(2, "1: 97 98")) << t.text();
    EXPECT_EQ(t.row(1), "keys:");
    // Width counts as well as height, also in the middle of a run. Growing to 100x30 ends the wait
    // too, as 80x25 is a minimum and not an exact size.
    t.resize(70, 25);
    EXPECT_TRUE(t.wait_for("Window is 70x25")) << t.text();
    t.resize(100, 30);
    t.send("c");
    EXPECT_TRUE(t.wait_row(2, "1: 97 98 99")) << t.text();
    EXPECT_EQ(t.row(1), "keys:");
}

TEST(terminal_e2e, refuses_without_a_terminal) {
    // Input alone, output alone, and both: one redirected side is enough for a refusal.
    const char* redirects[] = {"</dev/null", ">out", "</dev/null >out"};
    for (const char* r : redirects) {
        temp_dir dir;
        // The redirections belong to the demo only, so the shell's echo still reaches the screen.
        // Its status in row 1 shows that the demo drew nothing before giving up.
        tty t({"sh", "-c", "\"$0\" keys " + std::string(r) + " 2>err; echo \"[status $?]\"", demo},
              test_support::tty_options().at(dir.path().string()));
        ASSERT_TRUE(t.wait_for("[status")) << r << "\n" << t.text();
        EXPECT_EQ(t.row(1), "[status 1]") << r;
        EXPECT_EQ(read_file(dir.path() / "err"),
                  "term_demo: standard input and output must be a terminal\n")
            << r;
    }
}

} // namespace
