#pragma once
// The terminal's strings for leaving it, read from its terminfo while curses has it, so that
// a signal handler can write them without curses.
#include "platform/terminal/terminal_leave.h"

namespace dos {

// A terminfo string of the terminal that curses has opened, or "" when it lacks it.
const char* cap(const char* name);

// The terminal's colour for a palette colour; bright ones need 16 colours.
short colour_of(int dos_colour);

// Fills how for the terminal that curses has opened: colours false for one drawn without
// colours.
void read_leave_caps(terminal_leave& how, bool colours);

} // namespace dos
