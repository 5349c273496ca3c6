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

// DOS-like error numbers, reported in the general error report and returned by the file
// layer (0 is success).
namespace err {
inline constexpr int file_not_found = 2, path_not_found = 3, too_many_open = 4, access_denied = 5,
                     invalid_handle = 6, out_of_memory = 8, invalid_drive = 15, no_more_files = 18,
                     write_fault = 29, read_fault = 30, general_failure = 31, disk_full = 39,
                     file_exists = 80;
}

// Maps a POSIX errno to the nearest DOS error number.
int dos_error_from_errno(int e);

// Code positions: each names the operation that failed, so the report tells what went
// wrong (the README lists them).
namespace pc {
inline constexpr std::uint16_t settings_read = 0x0210, settings_write = 0x0220,
                               settings_close = 0x0230, data_read = 0x0310, data_close = 0x0320,
                               index_read = 0x0410, index_number = 0x0420, index_close = 0x0430,
                               list_create = 0x0510, list_write = 0x0520, list_close = 0x0530,
                               memory = 0x0600;
}

// Writes, console-style at the cursor: a line break, "I/O error " and the number in two
// hexadecimal digits, ", PC=" and the four-digit position, a line break, "Program aborted"
// and a line break; then ends the program with status 1.
[[noreturn]] void io_error(screen& s, int dos_error, std::uint16_t position);
// The same report for exhausted memory, "Run-time error " instead of "I/O error ".
[[noreturn]] void memory_error(screen& s, std::uint16_t position = pc::memory);

} // namespace dos
