/*
 * Ends the program by throwing program_exit; both error reports go through report, which writes to
 * the screen model before it throws.
 */
#include "platform/terminal/program_end.h"

#include "platform/terminal/screen.h"
#include "platform/text/dos_errors.h"

#include <cstdio>

namespace dos {

void end_program(int status) {
    throw program_exit{status};
}

namespace {

[[noreturn]] void report(screen& s, const char* kind, int number, std::uint16_t position) {
    char text[64];
    // Error 2 at position 0x1A reads "I/O error 02, PC=001A". The mask holds the number to two
    // digits, so the text fits the buffer.
    std::snprintf(text, sizeof text, "\r\n%s error %02X, PC=%04X\r\nProgram aborted\r\n", kind,
                  static_cast<unsigned>(number & 0xff), static_cast<unsigned>(position));
    s.write(text);
    end_program(1);
}

} // namespace

void io_error(screen& s, int dos_error, std::uint16_t position) {
    report(s, "I/O", dos_error, position);
}

void memory_error(screen& s, std::uint16_t position) {
    report(s, "Run-time", err::out_of_memory, position);
}

} // namespace dos
