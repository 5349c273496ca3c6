// The terminal's strings for leaving it, read from its terminfo while curses has it.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/terminal_caps.h"

#include <curses.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <term.h>

namespace dos {

namespace {

// Copies a terminal string for writing without curses: its padding ("$<5>", delays that
// only slow terminals of old needed) is left out.
void copy_cap(char* to, std::size_t size, std::string s) {
    for (std::size_t at; (at = s.find("$<")) != std::string::npos;) {
        std::size_t end = s.find('>', at);
        if (end == std::string::npos) break;
        s.erase(at, end - at + 1);
    }
    std::size_t n = std::min(size - 1, s.size());
    std::memcpy(to, s.data(), n);
    to[n] = 0;
}

constexpr short curses_colours[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

} // namespace

const char* cap(const char* name) {
    char* s = tigetstr(name);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): terminfo says "not a string" with (char*)-1.
    return s && s != reinterpret_cast<char*>(-1) ? s : "";
}

short colour_of(int dos_colour) {
    auto c = curses_colours[dos_colour & 7];
    if (dos_colour >= 8 && COLORS >= 16) c = static_cast<short>(c + 8);
    return c;
}

void read_leave_caps(terminal_leave& how, bool colours) {
    // CAN first: it ends an escape sequence that a signal may have cut in half.
    std::string leave = "\x18";
    leave += cap("sgr0");
    leave += cap("cnorm");
    // Terminals with a second screen go back to the first, where the shell's lines are;
    // the others are cleared, so the last screen is printed once.
    leave += *cap("rmcup") ? cap("rmcup") : cap("clear");
    copy_cap(how.leave, sizeof how.leave, leave);
    how.leave_len = std::strlen(how.leave);
    copy_cap(how.reset, sizeof how.reset, cap("sgr0"));
    const char* setaf = cap("setaf");
    const char* setab = cap("setab");
    if (!colours || !*setaf || !*setab) {
        how.mono = true;
        copy_cap(how.reverse, sizeof how.reverse, cap("rev"));
        return;
    }
    for (int c = 0; c < 16; ++c) {
        std::string fg = c >= 8 && COLORS < 16 ? cap("bold") : "";
        fg += tiparm(setaf, colour_of(c));
        copy_cap(how.fg[c], sizeof how.fg[c], fg);
        copy_cap(how.bg[c], sizeof how.bg[c], tiparm(setab, colour_of(c)));
    }
}

} // namespace dos
