// The curses backend: draws the screen model and reads keys from the terminal. Keys are read
// as bytes and decoded here (terminal_keys), so input is never flushed and type-ahead typed
// before start-up is read in order.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/terminal.h"

#include "platform/files/output_file.h"
#include "platform/system/clock.h"
#include "platform/terminal/program_end.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_leave.h"
#include "platform/text/cp437.h"

#include <curses.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <term.h>
#include <unistd.h>

namespace dos {

namespace {

// What the signal handlers need. There is one terminal per process, and a handler cannot be
// given an argument, so these are the only process-wide variables of the layer.
terminal_leave leave_how;
const screen* volatile leave_screen = nullptr;
int wake_pipe[2] = {-1, -1};

// The signals that end a program by default and can be caught, but SIGPIPE: a spooler
// that stops reading early is a failed print job, seen as the write's error. The real-time
// signals end a program by default too, and are added where the set is made.
constexpr int end_signals[] = {SIGINT,  SIGQUIT,   SIGTERM, SIGHUP, SIGXCPU, SIGALRM,  SIGUSR1,
                               SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSTKFLT};

sigset_t end_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : end_signals) sigaddset(&set, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
    return set;
}

// Each of them ends the program at once, with the terminal restored and the last screen
// left visible. Ctrl-C and Ctrl-\ give status 130, as the break key does; a hang-up is the
// terminal going away, status 1 as at the end of input; the others end by their signal, and
// those whose default writes a core dump (SIGXCPU) write none.
void on_end_signal(int sig) {
    // No destructor runs from here: a file being written must not stay behind half done.
    remove_unfinished_files();
    if (const screen* s = leave_screen) leave_terminal(leave_how, *s);
    if (sig == SIGINT || sig == SIGQUIT) _exit(130);
    if (sig == SIGHUP) _exit(1);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); // also for a core pattern that pipes to a program
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void on_resize(int) {
    int saved = errno;
    char c = 'w';
    if (wake_pipe[1] >= 0 && write(wake_pipe[1], &c, 1) < 0) {
        // a full pipe already says that the size changed
    }
    errno = saved;
}

void install_handlers() {
    struct sigaction sa {};
    // One ending at a time: a second signal waits until the first has ended the program.
    sa.sa_mask = end_signal_set();
    sa.sa_handler = on_end_signal;
    for (int sig = 1; sig < NSIG; ++sig)
        if (sigismember(&sa.sa_mask, sig) == 1) sigaction(sig, &sa, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_resize;
    sa.sa_flags = SA_RESTART; // other code's reads and writes go on undisturbed
    sigaction(SIGWINCH, &sa, nullptr);
}

using clock_type = std::chrono::steady_clock;

class curses_terminal final : public terminal {
  public:
    explicit curses_terminal(screen& s) : s_(s) {
        start();
        s_.set_view(this, &pace_);
    }
    ~curses_terminal() override {
        s_.set_view(nullptr);
        // A signal during the leaving would cut it short; it takes effect afterwards.
        sigset_t ends = end_signal_set(), old;
        sigprocmask(SIG_BLOCK, &ends, &old);
        leave_terminal(leave_how, s_);
        leave_screen = nullptr;
        sigprocmask(SIG_SETMASK, &old, nullptr);
    }

    void draw() override {
        take_resize();
        while (LINES < screen_height || COLS < screen_width) {
            show_notice();
            pump(-1);
            take_resize();
        }
        paint();
    }

    void show() override {
        take_resize();
        if (LINES < screen_height || COLS < screen_width)
            show_notice();
        else
            paint();
    }

    char read_key() override {
        for (;;) {
            if (!keys_.empty()) {
                char c = keys_.front();
                keys_.pop_front();
                return c;
            }
            draw();
            if (keys_.empty()) pump(-1);
        }
    }

    bool key_pressed() override {
        if (keys_.empty()) {
            draw();
            pump(0);
        }
        return !keys_.empty();
    }

  private:
    void start();
    [[noreturn]] void refuse_unfit_terminal(const termios* output_modes);
    void ask_to_grow();
    void prepare_leave();
    void paint();
    void put_row(int y, int from, int to);
    attr_t attributes_of(cell c, short& pair);
    short pair_for(std::uint8_t attr);
    void show_notice();
    void take_resize();
    void pump(int timeout_ms);
    void read_input();
    void update();
    void decided(const std::string& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }

    screen& s_;
    key_decoder dec_;
    std::deque<char> keys_;
    clock_type::time_point last_byte_{};
    system_clock pace_; // of the screen's progress shows
    std::array<cell, screen_width * screen_height> shown_{};
    std::uint64_t shown_version_ = 0;
    bool full_paint_ = true;
    bool utf8_ = false;
    bool colours_ = false;
    bool default_pair_ = false; // pair 0 is the terminal's own colours
    std::array<short, 256> pairs_{};
    short next_pair_ = 1;
    // Curses writes its output at every cursor move of an update, so an update of a page
    // would reach the terminal in a hundred pieces. While it updates, its descriptor is a
    // file in memory; what it wrote there is then sent on in one write. tty_fd_ is the
    // terminal's own descriptor, kept for that write and for leaving; gather_fd_ is -1
    // where no such file can be made, and curses then writes straight to the terminal.
    int tty_fd_ = STDOUT_FILENO;
    int gather_fd_ = -1;
    std::string gathered_;
};

void curses_terminal::start() {
    std::setlocale(LC_CTYPE, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    dec_ = key_decoder(utf8_);
    leave_how.utf8 = utf8_;
    // The leaving, from a signal too, goes to the terminal itself, never to the gathering.
    const int tty = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    gather_fd_ = tty >= 0 ? memfd_create("paint", MFD_CLOEXEC) : -1;
    if (gather_fd_ >= 0) {
        tty_fd_ = tty;
    } else if (tty >= 0) {
        ::close(tty);
    }
    leave_how.fd = tty_fd_;
    leave_how.in_fd = STDIN_FILENO;
    if (tcgetattr(STDIN_FILENO, &leave_how.saved) == 0) leave_how.have_saved = true;

    if (pipe(wake_pipe) == 0) {
        for (int fd : wake_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    // Before curses starts, so that it keeps to these handlers rather than its own.
    install_handlers();

    termios output_modes{};
    const bool have_output_modes = tcgetattr(STDOUT_FILENO, &output_modes) == 0;
    if (!newterm(nullptr, stdout, stdin)) {
        std::fprintf(stderr, "%s: this terminal type is unknown; set TERM\n",
                     program_invocation_short_name);
        end_program(1);
    }
    if (!*cap("cup")) refuse_unfit_terminal(have_output_modes ? &output_modes : nullptr);
    cbreak();
    noecho();
    nonl();
    typeahead(-1); // waiting keys must not cut a redraw short
    curs_set(1);
    const char* no_colour = std::getenv("NO_COLOR");
    if (has_colors() && !(no_colour && *no_colour)) {
        start_color();
        // Pair 0 is the terminal's own colours, for the part of a larger window outside the
        // screen, where the terminal has them and pairs enough for every pair of its colours
        // besides; else (8 colours in 64 pairs) the palette's 7 on 0.
        const int combinations = COLORS >= 16 ? 256 : 64;
        default_pair_ = COLOR_PAIRS > combinations && assume_default_colors(-1, -1) == OK;
        if (!default_pair_) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        colours_ = true;
    }
    // Enter must arrive as CR, and Ctrl-S and Ctrl-Q as keys. Set without flushing, and
    // Ctrl-C flushes nothing either: keys typed before start-up stay waiting.
    termios t{};
    if (tcgetattr(STDIN_FILENO, &t) == 0) {
        t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
        t.c_lflag |= NOFLSH;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &t);
        def_prog_mode();
        // What waits now was typed before: where the terminal turned CR into LF, a line
        // feed there was the Enter key.
        int waiting = 0;
        if (leave_how.have_saved && (leave_how.saved.c_iflag & ICRNL) &&
            ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting > 0)
            dec_.typed_cooked(static_cast<std::size_t>(waiting));
    }
    prepare_leave();
    ask_to_grow();
    leave_screen = &s_;
}

// A terminal that cannot place the cursor cannot show the screen. It is refused as soon as
// curses has read its type, before anything is drawn: curses sends such a terminal nothing
// as it starts, but its output modes, which are given back before the refusal is printed.
void curses_terminal::refuse_unfit_terminal(const termios* output_modes) {
    if (output_modes) tcsetattr(STDOUT_FILENO, TCSANOW, output_modes);
    const char* type = std::getenv("TERM");
    std::fprintf(stderr, "%s: terminal type \"%s\" cannot place the cursor; set TERM\n",
                 program_invocation_short_name, type ? type : "");
    end_program(1);
}

// The commonest default window, 80x24, is a row short: ask the terminal for 80x25 (the
// window-size request that many terminals follow); the size is given back at the end. A
// terminal that does not follow shows the notice of a small window, as for any other size.
void curses_terminal::ask_to_grow() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col != screen_width ||
        ws.ws_row != screen_height - 1)
        return;
    static constexpr char grow[] = "\x1b[8;25;80t";
    if (write(STDOUT_FILENO, grow, sizeof grow - 1) != static_cast<ssize_t>(sizeof grow - 1))
        return;
    std::strcpy(leave_how.size_back, "\x1b[8;24;80t");
}

void curses_terminal::prepare_leave() {
    read_leave_caps(leave_how, colours_);
}

short curses_terminal::pair_for(std::uint8_t attr) {
    // Pairs are kept by the terminal's colours, so that on a terminal of 8 colours (and 64
    // pairs) the palette's bright and dark colours share them.
    short fg = colour_of(attr & 0x0f), bg = colour_of(attr >> 4);
    if (fg == COLOR_WHITE && bg == COLOR_BLACK && !default_pair_) return 0;
    auto& pair = pairs_[static_cast<std::size_t>(fg * 16 + bg)];
    if (pair) return pair;
    if (next_pair_ >= COLOR_PAIRS) return 0; // out of pairs: the terminal's own colours
    init_pair(next_pair_, fg, bg);
    pair = next_pair_;
    return next_pair_++;
}

void curses_terminal::put_row(int y, int from, int to) {
    // A row's changed cells go to curses in one call, which places them without moving
    // the cursor or looking at each as typed text would.
    const int n = to - from + 1;
    if (utf8_) {
        std::array<cchar_t, screen_width> row{};
        for (int x = from; x <= to; ++x) {
            const cell c = s_.at(x, y);
            wchar_t wc[2] = {static_cast<wchar_t>(cp437_to_unicode(c.ch)), 0};
            if (wc[0] == 0) wc[0] = L' ';
            short pair = 0;
            const attr_t a = attributes_of(c, pair);
            setcchar(&row[static_cast<std::size_t>(x - from)], wc, a, pair, nullptr);
        }
        mvadd_wchnstr(y - 1, from - 1, row.data(), n);
    } else {
        std::array<chtype, screen_width> row{};
        for (int x = from; x <= to; ++x) {
            const cell c = s_.at(x, y);
            short pair = 0;
            const attr_t a = attributes_of(c, pair);
            row[static_cast<std::size_t>(x - from)] =
                static_cast<chtype>(static_cast<unsigned char>(cp437_to_ascii(c.ch))) | a |
                static_cast<chtype>(COLOR_PAIR(pair));
        }
        mvaddchnstr(y - 1, from - 1, row.data(), n);
    }
}

attr_t curses_terminal::attributes_of(cell c, short& pair) {
    attr_t a = A_NORMAL;
    pair = 0;
    if (colours_) {
        pair = pair_for(c.attr);
        if (c.text() >= 8 && COLORS < 16) a = A_BOLD;
    } else if ((c.background() & 7) > (c.text() & 7)) {
        a = A_REVERSE; // without colours, a light background shows as reverse video (the
                       // last screen printed at the end does the same)
    }
    return a;
}

void curses_terminal::paint() {
    if (!full_paint_ && s_.version() == shown_version_) return;
    if (full_paint_) {
        erase();
        clearok(curscr, TRUE);
    }
    for (int y = 1; y <= screen_height; ++y) {
        // The span of the row from its first changed cell to its last.
        int from = 0, to = 0;
        for (int x = 1; x <= screen_width; ++x) {
            const cell c = s_.at(x, y);
            auto& old = shown_[static_cast<std::size_t>((y - 1) * screen_width + (x - 1))];
            if (full_paint_ || c != old) {
                if (from == 0) from = x;
                to = x;
                old = c;
            }
        }
        if (from != 0) put_row(y, from, to);
    }
    move(s_.where_y() - 1, s_.where_x() - 1);
    update();
    full_paint_ = false;
    shown_version_ = s_.version();
}

void curses_terminal::update() {
    if (gather_fd_ < 0 || dup2(gather_fd_, STDOUT_FILENO) < 0) {
        refresh();
        return;
    }
    refresh();
    dup2(tty_fd_, STDOUT_FILENO);
    const off_t size = lseek(gather_fd_, 0, SEEK_CUR);
    if (size <= 0) return;
    gathered_.resize(static_cast<std::size_t>(size));
    const ssize_t got = pread(gather_fd_, gathered_.data(), gathered_.size(), 0);
    lseek(gather_fd_, 0, SEEK_SET);
    for (std::size_t done = 0; got > 0 && done < static_cast<std::size_t>(got);) {
        const ssize_t n =
            ::write(tty_fd_, gathered_.data() + done, static_cast<std::size_t>(got) - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) end_program(1); // the terminal went away
        done += static_cast<std::size_t>(n);
    }
}

void curses_terminal::show_notice() {
    char text[160];
    std::snprintf(text, sizeof text,
                  "Window is %dx%d, %dx%d needed: please enlarge it (Ctrl-C leaves).", COLS, LINES,
                  screen_width, screen_height);
    erase();
    attrset(A_NORMAL);
    mvaddnstr(0, 0, text, COLS);
    update();
    full_paint_ = true;
}

void curses_terminal::take_resize() {
    char buf[64];
    bool resized = false;
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], buf, sizeof buf) > 0) resized = true;
    if (!resized) return;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resizeterm(ws.ws_row, ws.ws_col);
    full_paint_ = true;
}

void curses_terminal::pump(int timeout_ms) {
    if (dec_.holding()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        escape_wait - (clock_type::now() - last_byte_))
                        .count();
        int wait = static_cast<int>(std::max<long long>(left, 0) + 1);
        timeout_ms = timeout_ms < 0 ? wait : std::min(timeout_ms, wait);
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    int n = poll(fds, wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (n < 0 && errno != EINTR) end_program(1);
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) read_input();
    if (dec_.holding() && clock_type::now() - last_byte_ >= escape_wait) {
        std::string keys;
        dec_.time_out(keys);
        decided(keys);
    }
}

void curses_terminal::read_input() {
    char buf[256];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) end_program(1); // end of input, or the terminal hung up
    last_byte_ = clock_type::now();
    std::string keys;
    dec_.feed(std::string_view(buf, static_cast<std::size_t>(n)), keys);
    decided(keys);
}

} // namespace

std::unique_ptr<terminal> terminal::open(screen& s) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "%s: standard input and output must be a terminal\n",
                     program_invocation_short_name);
        end_program(1);
    }
    return std::make_unique<curses_terminal>(s);
}

} // namespace dos
