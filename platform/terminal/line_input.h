#pragma once
// One console line, read at the cursor with echo and simple editing.
#include <cstddef>
#include <string>

namespace dos {

class screen;
class keyboard;

inline constexpr std::size_t max_line = 126;

// Backspace removes the last character from the line and the screen, Esc clears the whole
// line, Enter ends it and moves the cursor to column 1 of the next row (scrolling on row
// 25). Keys beyond max_chars (at most 126) and extended keys are ignored; echo is in the
// colours in force. The line does not hold the Enter.
std::string read_line(screen& s, keyboard& k, std::size_t max_chars = max_line);

} // namespace dos
