#pragma once
// A program running in a real terminal of 80x25, for end-to-end tests. The terminal is a
// private tmux server (its own socket in a temporary folder; the server is ended and the
// folder removed when the tty object goes); keys are sent as the bytes a terminal sends,
// and the screen is read back as text and colours.
//
//   #include "support/tty.h"
//   using namespace test_support;
//
//   tty t({TEST_BIN_DIR "/tindral"}, tty_options().at(dir)); // starts it at once
//   ASSERT_TRUE(t.wait_for("Version 8.0")) << t.text();      // anywhere on the screen
//   t.send("r");                                             // typed keys
//   t.send(key::up);                                         // ESC [ A, as terminals do
//   t.send("ain" + key::enter);
//   ASSERT_TRUE(t.wait_row(8, "ain occurs twice in the data.")) << t.text();
//   EXPECT_EQ(t.colour_runs(1), "13*5 31*66 13*9");          // as dos::screen::colour_runs
//   auto status = t.wait_exit();                             // std::nullopt on time-out
//   EXPECT_EQ(status, 0);
//
// Rows are 1-based, in UTF-8, with trailing blanks removed. Waits poll the screen until the
// condition holds or the bound (default_bound, 30 s) runs out; they never sleep a fixed time. The
// pane stays readable after the program has ended, with all that the program wrote: the
// launcher that ran it keeps the terminal open until the tty object goes. The program gets
// TERM=tmux-256color and LC_ALL=C.UTF-8 unless the options say otherwise.
#include "support/temp_dir.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace test_support {

using namespace std::chrono_literals;
using bound = std::chrono::milliseconds;
inline constexpr bound default_bound = 30s;

// The bytes that terminals send for keys.
namespace key {
inline const std::string enter = "\r", backspace = "\x7f", esc = "\x1b", tab = "\t", up = "\x1b[A",
                         down = "\x1b[B", right = "\x1b[C", left = "\x1b[D", home = "\x1b[H",
                         end = "\x1b[F", pgup = "\x1b[5~", pgdn = "\x1b[6~", insert = "\x1b[2~",
                         del = "\x1b[3~", f1 = "\x1bOP", f10 = "\x1b[21~", ctrl_c = "\x03";
}

struct tty_options {
    std::string cwd;              // where the program starts; empty: the current directory
    std::vector<std::string> env; // "NAME=value" settings added to the program's environment
    int width = 80;
    int height = 25;
    std::string term = "tmux-256color";
    std::string locale = "C.UTF-8";

    // For one-line options: test_support::tty_options().at(dir).sized(80, 24).
    tty_options& at(std::string dir) {
        cwd = std::move(dir);
        return *this;
    }
    tty_options& with(std::string setting) {
        env.push_back(std::move(setting));
        return *this;
    }
    tty_options& sized(int w, int h) {
        width = w;
        height = h;
        return *this;
    }
    tty_options& in_locale(std::string l) {
        locale = std::move(l);
        return *this;
    }
};

// A file of /proc read whole; empty, not an exception, once its process has ended, as any
// process not the caller's child may at any time.
std::string read_proc_file(const std::string& path);

class tty {
  public:
    // Starts argv[0] (a path, or a name found on PATH) with the rest as its arguments.
    explicit tty(std::vector<std::string> argv, tty_options options = {});
    ~tty(); // kills the program by its id if it still runs, then ends the tmux server
    tty(const tty&) = delete;
    tty& operator=(const tty&) = delete;

    // Sends bytes as typed on the terminal's keyboard.
    void send(std::string_view bytes);

    // The screen as it is now.
    std::vector<std::string> rows() const;
    std::string row(int y) const;
    std::string text() const; // all rows, each ended by "\n": for failure messages
    // A row's colours as dos::screen::colour_runs writes them ("13*80": cyan on blue).
    std::string colour_runs(int y) const;
    // The cursor, 1-based column and row, and whether it is shown.
    std::pair<int, int> cursor() const;
    bool cursor_visible() const;

    bool wait_for(std::string_view text, bound b = default_bound) const;        // anywhere
    bool wait_row(int y, std::string_view text, bound b = default_bound) const; // whole row
    bool wait_until(const std::function<bool()>& condition, bound b = default_bound) const;

    // Waits for the program to end: its exit status, or 128 + the signal that ended it.
    std::optional<int> wait_exit(bound b = default_bound) const;
    bool running() const;
    // The process of argv[0], and its first child (for a program started through "sh -c").
    pid_t pid() const;
    pid_t child_pid() const;
    // Sends a signal to the process `to` (one of those above), by default pid().
    void signal(int sig, pid_t to = 0) const;
    void resize(int width, int height);

    // Runs a tmux command on this terminal's server, e.g. {"display", "-p", "#{pane_pid}"};
    // returns its standard output.
    std::string tmux(std::vector<std::string> args) const;

  private:
    test_support::temp_dir folder_{"tty-"}; // holds the socket, goes after the server
    std::string dir_ = folder_.str();
    std::string socket_;
    tty_options options_;
};

} // namespace test_support
