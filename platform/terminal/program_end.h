#pragma once
// How the programs end: a stop with a status, and the general error report of an input or
// output error that no dialogue handles itself.
#include <cstdint>

namespace dos {

class screen;

// Thrown to end the program at once; main catches it, restores the terminal and returns
// the status. Nothing between the throw and main cleans up the screen.
struct program_exit {
    int status;
};

[[noreturn]] void end_program(int status);

// Writes, console-style at the cursor: a line break, "I/O error " and the number in two
// hexadecimal digits, ", PC=" and the four-digit position, a line break, "Program aborted"
// and a line break; then ends the program with status 1.
[[noreturn]] void io_error(screen& s, int dos_error, std::uint16_t position);
// The same report for exhausted memory, "Run-time error " instead of "I/O error ".
[[noreturn]] void memory_error(screen& s, std::uint16_t position);

} // namespace dos
