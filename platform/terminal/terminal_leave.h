#pragma once
// Leaving the terminal as the program found it, with the program's last screen printed into
// it so that it stays visible above the shell's prompt. Everything here is safe to call from
// a signal handler: no allocation, no locks, only write and tcsetattr.
#include <atomic>
#include <cstddef>
#include <termios.h>

namespace dos {

class screen;

// What leaving needs, prepared while the terminal is set up.
struct terminal_leave {
    int fd = 1;      // where the terminal's output goes
    int in_fd = 0;   // the keyboard's side, whose modes were changed
    termios saved{}; // the modes the program found
    bool have_saved = false;
    bool utf8 = true;
    // Written first: ends the full-screen mode (back to the normal screen, or a cleared
    // screen on terminals that have no second screen), normal colours, visible cursor.
    char leave[256] = {};
    std::size_t leave_len = 0;
    char reset[64] = {};  // normal colours and attributes
    char fg[16][48] = {}; // text colour n of the palette
    char bg[16][48] = {}; // background colour n
    // Without colours: reverse video for a light background, as on the screen.
    bool mono = false;
    char reverse[32] = {};
    // Sent after leave while the window is 80x25: gives back the size of a window that the
    // program asked to grow (empty when it did not ask).
    char size_back[16] = {};
    std::atomic<bool> done{false};
};

// Restores the modes and prints the last screen: its rows down to the last one in use (or
// the cursor's), each in its colours, then a line break, so the shell's prompt comes below.
// Only the first call does anything.
void leave_terminal(terminal_leave& how, const screen& last);

} // namespace dos
