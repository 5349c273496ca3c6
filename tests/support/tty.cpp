/*
 * Drives a program in a tmux pane by running the tmux client as a separate process and parsing
 * what it prints. The constructor starts server and session in one command, and the pane runs
 * tty_launch, which is given the temporary folder. From then on the tmux socket carries keys and
 * screen captures, while the pid and status files in the folder tell whether the program has
 * started or ended. Waiting methods repeat such a query through poll_until(), and no screen
 * content is kept between calls.
 */
#include "support/tty.h"

#include "support/run_program.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test_support {

namespace {

// For an empty or all-blank string the search gives npos, npos + 1 wraps to 0, and the whole
// string is erased.
std::string rstrip(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> lines;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs argv with its standard output read back; the caller's environment without TMUX, in
// a UTF-8 locale so that tmux passes characters beyond ASCII.
std::string run(const std::vector<std::string>& argv, int* status = nullptr) {
    run_options how;
    how.search_path = true;
    how.in_child = [] { return ::unsetenv("TMUX") == 0 && ::setenv("LC_ALL", "C.UTF-8", 1) == 0; };
    run_outcome r = run_program(argv, how);
    if (status) *status = r.status;
    // A member of a local is not moved implicitly on return, so without std::move the output would
    // be copied.
    return std::move(r.out);
}

// A number that the launcher wrote whole into a file, if it has.
std::optional<int> read_number(const std::string& path) {
    // A missing file and an empty one both give nullopt, so callers can poll before the launcher
    // has written anything.
    std::ifstream in(path);
    int n = 0;
    if (in >> n) return n;
    return std::nullopt;
}

// The condition is tried before the clock is looked at, so it runs at least once even with a zero
// bound. A slow condition can overrun the bound, as it is not interrupted.
bool poll_until(const std::function<bool()>& condition, bound b) {
    auto deadline = std::chrono::steady_clock::now() + b;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(15ms); // the interval of polling, not a wait for a result
    }
}

// The palette numbers of the terminal's eight colours and back: the same table both ways.
constexpr int ansi_dos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Colours are kept as DOS numbers, 0 to 15. Bold stays a separate flag so that SGR 22 can take it
// back without losing the base colour; attr() applies it before the swap for reverse, so bold 7 on
// 0 in reverse gives F0.
struct pen {
    int fg = 7, bg = 0;
    bool bold = false, reverse = false;
    int attr() const {
        int f = fg, g = bg;
        if (bold && f < 8) f += 8;
        if (reverse) std::swap(f, g);
        return (g << 4) | f;
    }
};

// Applies the numbers from left to right to a pen that keeps its state between calls. For
// "1;33;44" bold is set, fg becomes ansi_dos[3] = 6 and bg ansi_dos[4] = 1, so attr() gives 1E.
// Numbers not listed here change nothing.
void apply_sgr(pen& p, const std::string& params) {
    std::vector<int> v;
    std::istringstream in(params);
    for (std::string part; std::getline(in, part, ';');)
        v.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
    if (v.empty()) v.push_back(0);
    for (std::size_t i = 0; i < v.size(); ++i) {
        int n = v[i];
        if (n == 0)
            p = pen{};
        else if (n == 1)
            p.bold = true;
        else if (n == 22)
            p.bold = false;
        else if (n == 7)
            p.reverse = true;
        else if (n == 27)
            p.reverse = false;
        else if (n >= 30 && n <= 37)
            p.fg = ansi_dos[n - 30];
        else if (n == 39)
            p.fg = 7;
        else if (n >= 40 && n <= 47)
            p.bg = ansi_dos[n - 40];
        else if (n == 49)
            p.bg = 0;
        else if (n >= 90 && n <= 97)
            p.fg = ansi_dos[n - 90] + 8;
        else if (n >= 100 && n <= 107)
            p.bg = ansi_dos[n - 100] + 8;
        else if ((n == 38 || n == 48) && i + 2 < v.size() && v[i + 1] == 5) {
            // Index 12 becomes ansi_dos[4] + 8 = 9. Indexes from 16 up have no entry in the table
            // and become 7.
            int c = v[i + 2];
            int dos = c < 8 ? ansi_dos[c] : c < 16 ? ansi_dos[c - 8] + 8 : 7;
            (n == 38 ? p.fg : p.bg) = dos;
            // Steps over the 5 and the index, which would otherwise be taken as attributes of
            // their own.
            i += 2;
        } else if ((n == 38 || n == 48) && i + 1 < v.size() && v[i + 1] == 2) {
            // Steps over the 2 and three components; a component of 1 would otherwise switch bold
            // on. Passing the end of v just ends the loop.
            i += 4; // true colour: not a palette colour
        }
    }
}

} // namespace

tty::tty(std::vector<std::string> argv, tty_options options) : options_(std::move(options)) {
    socket_ = dir_ + "/tmux";
    // One invocation: the options are set before the program starts.
    std::vector<std::string> cmd = {"tmux", "-u", "-S", socket_, "-f", "/dev/null", "start-server"};
    // A ";" as an argument of its own separates tmux commands within one invocation.
    auto option = [&](std::string name, std::string value) {
        cmd.insert(cmd.end(), {";", "set", "-g", std::move(name), std::move(value)});
    };
    option("status", "off");
    option("remain-on-exit", "on"); // the last screen stays readable
    option("remain-on-exit-format", "");
    option("default-terminal", options_.term);
    cmd.insert(cmd.end(), {";", "new-session", "-d", "-x", std::to_string(options_.width), "-y",
                           std::to_string(options_.height)});
    if (!options_.cwd.empty()) cmd.insert(cmd.end(), {"-c", options_.cwd});
    if (!options_.locale.empty()) cmd.insert(cmd.end(), {"-e", "LC_ALL=" + options_.locale});
    for (auto& e : options_.env) cmd.insert(cmd.end(), {"-e", e});
    // The "--" keeps tmux from reading the program's own arguments, such as "-x", as options of
    // new-session.
    cmd.insert(cmd.end(), {"--", TEST_BIN_DIR "/tests/tty_launch", dir_});
    cmd.insert(cmd.end(), argv.begin(), argv.end());
    int status = 0;
    run(cmd, &status);
    // This is the status of the tmux command; the program's own is read by wait_exit().
    if (status != 0) {
        throw std::runtime_error("tmux could not start " + argv.at(0));
    }
}

tty::~tty() {
    // A program still running is ended by its id, and the launcher has recorded its end
    // before the folder goes.
    if (running()) {
        // The test for a positive id matters: kill() takes 0 as the caller's own process group and
        // -1 as every process it may signal.
        if (auto p = read_number(dir_ + "/pid"); p && *p > 0) ::kill(*p, SIGKILL);
        // The result is ignored: after 5 s the server is ended even if no status was recorded.
        poll_until([&] { return !running(); }, 5s);
    }
    tmux({"kill-server"});
}

// The socket is named on each call, so the command reaches this object's server and not the
// user's. The exit status is dropped; a failed command shows only in what it printed.
std::string tty::tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"tmux", "-u", "-S", socket_});
    return run(args);
}

void tty::send(std::string_view bytes) {
    if (bytes.empty()) return;
    std::vector<std::string> args = {"send-keys", "-H"};
    for (char c : bytes) {
        char hex[4];
        // Hex keeps tmux from taking the bytes as key names: ESC [ A goes out as 1b 5b 41. Without
        // the cast a byte such as C3 could be sign-extended to ffffffc3.
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
        args.emplace_back(hex);
    }
    tmux(args);
}

std::vector<std::string> tty::rows() const {
    auto lines = split_lines(tmux({"capture-pane", "-p"}));
    // Gives exactly height rows, blank ones included, even when the capture printed fewer lines.
    lines.resize(static_cast<std::size_t>(options_.height));
    for (auto& l : lines) l = rstrip(l);
    return lines;
}

std::string tty::row(int y) const {
    auto r = rows();
    return y >= 1 && y <= static_cast<int>(r.size()) ? r[static_cast<std::size_t>(y - 1)] : "";
}

std::string tty::text() const {
    std::string out;
    for (auto& r : rows()) out += r + "\n";
    return out;
}

std::string tty::colour_runs(int y) const {
    auto lines = split_lines(tmux({"capture-pane", "-p", "-e", "-N"}));
    pen p;
    std::vector<int> cells;
    // Rows above y are parsed too, for their escapes alone: a colour set there can still be in
    // force when row y begins.
    for (int l = 0; l < static_cast<int>(lines.size()) && l < y; ++l) {
        const std::string& s = lines[static_cast<std::size_t>(l)];
        for (std::size_t i = 0; i < s.size();) {
            if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
                std::size_t end =
                    s.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
                if (end == std::string::npos) break;
                if (s[end] == 'm') apply_sgr(p, s.substr(i + 2, end - i - 2));
                i = end + 1;
                continue;
            }
            if (s[i] == '\x1b') { // another escape (a character set): skip it
                i += 2;
                continue;
            }
            auto b = static_cast<unsigned char>(s[i]);
            // The lead byte gives the length of the UTF-8 character, so E2 means three bytes and
            // one cell.
            i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            if (l == y - 1) cells.push_back(p.attr());
        }
    }
    // Cells that tmux does not report take the colours in force at the row's end.
    while (static_cast<int>(cells.size()) < options_.width) cells.push_back(p.attr());
    std::string out;
    for (std::size_t x = 0; x < cells.size();) {
        std::size_t n = 0;
        int a = cells[x];
        while (x < cells.size() && cells[x] == a) ++x, ++n;
        // The longest run, a blank, two hex digits, "*", twenty digits and the NUL, takes 25
        // characters.
        char run[32];
        std::snprintf(run, sizeof run, "%s%02X*%zu", out.empty() ? "" : " ", a, n);
        out += run;
    }
    return out;
}

std::pair<int, int> tty::cursor() const {
    int x = 0, y = 0;
    // tmux counts from 0, hence the + 1 below. Output that does not parse leaves 0, 0 and gives
    // (1, 1).
    std::sscanf(tmux({"display", "-p", "#{cursor_x} #{cursor_y}"}).c_str(), "%d %d", &x, &y);
    return {x + 1, y + 1};
}

bool tty::cursor_visible() const {
    return tmux({"display", "-p", "#{cursor_flag}"}).starts_with("1");
}

bool tty::wait_until(const std::function<bool()>& condition, bound b) const {
    return poll_until(condition, b);
}

bool tty::wait_for(std::string_view text, bound b) const {
    // Rows are joined by "\n", so a text that wraps onto the next row is not found as one piece.
    // The parameter hides the method, hence this->.
    return poll_until([&] { return this->text().find(text) != std::string::npos; }, b);
}

bool tty::wait_row(int y, std::string_view text, bound b) const {
    return poll_until([&] { return row(y) == text; }, b);
}

std::optional<int> tty::wait_exit(bound b) const {
    std::optional<int> result;
    poll_until([&] { return (result = read_number(dir_ + "/status")).has_value(); }, b);
    return result;
}

bool tty::running() const {
    // Also true before the program has started, since it only means that no status is recorded
    // yet.
    return !read_number(dir_ + "/status");
}

pid_t tty::pid() const {
    // The constructor can return before the launcher has written the id, so this waits for it; 0
    // means that the time ran out.
    std::optional<int> p;
    poll_until([&] { return (p = read_number(dir_ + "/pid")).has_value(); }, default_bound);
    return p.value_or(0);
}

std::string read_proc_file(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    char buf[4096];
    // Files of /proc report no useful size, so reading goes on until read() gives 0. An error
    // other than EINTR ends it with what was read so far.
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

pid_t tty::child_pid() const {
    pid_t parent = pid();
    DIR* d = opendir("/proc");
    if (!d) return 0;
    pid_t found = 0;
    while (dirent* e = readdir(d)) {
        pid_t p = std::atoi(e->d_name);
        if (p <= 0) continue;
        const std::string s = read_proc_file("/proc/" + std::to_string(p) + "/stat");
        // The command name stands in parentheses and may itself hold blanks or ")", so the fields
        // are counted from the last one: "42 (a) b) S 7" gives state S and parent 7.
        auto close_paren = s.rfind(')');
        if (close_paren == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(s.c_str() + close_paren + 1, " %c %d", &state, &ppid) == 2 &&
            ppid == parent) {
            found = p;
            break;
        }
    }
    closedir(d);
    return found;
}

void tty::signal(int sig, pid_t to) const {
    // Replaces negative ids as well as 0, so that kill() is not given a process group.
    if (to <= 0) to = pid();
    if (to > 0) ::kill(to, sig);
}

void tty::resize(int width, int height) {
    tmux({"resize-window", "-x", std::to_string(width), "-y", std::to_string(height)});
    // rows() and colour_runs() fill up to these sizes and would otherwise go on using the old
    // ones.
    options_.width = width;
    options_.height = height;
}

} // namespace test_support
