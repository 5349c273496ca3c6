/*
 * Puts the terminal back and replays the screen model into it as plain output. leave_terminal
 * restores the input modes, sends the strings prepared in terminal_leave, picks the last row worth
 * showing and prints the rows down to it cell by cell. Everything goes through a raw_out on the
 * stack, whose destructor writes the rest, so the output is complete only once leave_terminal
 * returns.
 */
#include "platform/terminal/terminal_leave.h"

#include "platform/terminal/screen.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace dos {

namespace {

// A small output buffer on the stack, written out with write(2) when full.
class raw_out {
  public:
    explicit raw_out(int fd) : fd_(fd) {}
    ~raw_out() { flush(); }
    void put(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (len_ == sizeof buf_) flush();
            buf_[len_++] = s[i];
        }
    }
    void put(const char* s) { put(s, std::strlen(s)); }
    void put(char c) { put(&c, 1); }
    void flush() {
        std::size_t done = 0;
        while (done < len_) {
            ssize_t n = ::write(fd_, buf_ + done, len_ - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break; // the terminal is gone: nothing more to show
            done += static_cast<std::size_t>(n);
        }
        // Emptied even when write failed: put stores a byte right after flushing, so a buffer
        // still full would be overrun.
        len_ = 0;
    }

  private:
    int fd_;
    char buf_[4096];
    std::size_t len_ = 0;
};

// A row of blanks in one colour counts as blank whatever the colour; a change of attribute within
// it counts as content.
bool blank_row(const screen& s, int y) {
    std::uint8_t attr = s.at(1, y).attr;
    for (int x = 1; x <= screen_width; ++x) {
        cell c = s.at(x, y);
        if ((c.ch != ' ' && c.ch != 0 && c.ch != 255) || c.attr != attr) return false;
    }
    return true;
}

void put_glyph(raw_out& out, std::uint8_t ch, bool utf8) {
    if (!utf8) {
        out.put(cp437_to_ascii(ch));
        return;
    }
    char b[4];
    out.put(b, utf8::encode(cp437_to_unicode(ch), b));
}

} // namespace

void leave_terminal(terminal_leave& how, const screen& s) {
    // Test and set are one step, so a signal handler that interrupts a running call returns here
    // instead of printing the screen twice.
    if (how.done.exchange(true)) return;
    if (how.have_saved) tcsetattr(how.in_fd, TCSANOW, &how.saved);

    raw_out out(how.fd);
    out.put(how.leave, how.leave_len);
    winsize ws{};
    if (how.size_back[0] && ioctl(how.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col == screen_width &&
        ws.ws_row == screen_height)
        out.put(how.size_back);

    // A cursor in column 1 has nothing before it, so its row is left out: at column 1 of row 10
    // last is 9, at column 5 it is 10. The loop below can only raise this, to the lowest row that
    // is not blank.
    int last = s.where_x() > 1 ? s.where_y() : s.where_y() - 1;
    for (int y = screen_height; y > last; --y)
        if (!blank_row(s, y)) {
            last = y;
            break;
        }
    for (int y = 1; y <= last; ++y) {
        int attr = -1;
        for (int x = 1; x <= screen_width; ++x) {
            cell c = s.at(x, y);
            if (c.attr != attr) {
                attr = c.attr;
                // Reset comes before the new colours because a bright text colour may have been
                // made with bold, which another colour string need not switch off.
                out.put(how.reset);
                if (how.mono) {
                    // The brightness bit is masked off: text 0 on background 7 is reversed, text 7
                    // on background 0 is not.
                    if ((c.background() & 7) > (c.text() & 7)) out.put(how.reverse);
                } else {
                    out.put(how.fg[c.text()]);
                    out.put(how.bg[c.background()]);
                }
            }
            put_glyph(out, c.ch, how.utf8);
        }
        // Normal colours before the line break, so a scrolled-in row stays uncoloured.
        out.put(how.reset);
        out.put("\r\n");
    }
}

} // namespace dos
