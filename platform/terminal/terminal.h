#pragma once
// The real terminal: draws a screen model with curses and is the keyboard. The only code
// that includes curses.
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"

#include <memory>

namespace dos {

// One per process. The screen is drawn whenever the program waits for a key (read_key and
// key_pressed draw first), so a dialogue need not call draw itself; before any other wait
// (a printer, a file being written) the dialogue calls screen::show, which the terminal, as
// the screen's view, paints at once. Progress shows (screen::show_progress) are paced by the
// real clock: progress reported step after step is painted at most once a frame.
// Keys are never flushed: keys typed before open, or while the program works, are read in
// order; an Enter typed before open, which the terminal then sent as LF, is Enter.
//
// While the window is smaller than 80x25 the program waits in draw, with a one-line notice
// and the keys typed meanwhile kept; it goes on, with the screen redrawn, once the window is
// large enough. A window of exactly 80x24 is first asked to grow by a row, and given its
// size back at the end. Outside the 80x25 cells a larger window keeps the terminal's own
// background. NO_COLOR (set and not empty) draws as on a terminal without colours.
//
// Ctrl-C and Ctrl-\ end the program at once with status 130, a hang-up or the end of input
// with status 1; SIGTERM and the other signals that end a program by default (but SIGPIPE)
// end it by their signal, without a core dump. Each of them, like the end of main, restores
// the terminal, removes the files not yet completed and prints the last screen into the
// terminal above the shell's prompt. SIGXFSZ is ignored: a write beyond the file-size limit
// fails with its error.
class terminal : public keyboard, public screen_view {
  public:
    // Takes over the terminal and becomes the view of s. When standard input or output is
    // not a terminal, or the terminal type is unknown or cannot place the cursor, prints one
    // line on stderr and ends the program with status 1 (throws program_exit).
    static std::unique_ptr<terminal> open(screen& s);
    // Restores the terminal (modes, colours, cursor), leaving the last screen visible.
    ~terminal() override = default;
    // Draws what changed on the screen model.
    virtual void draw() = 0;
};

} // namespace dos
