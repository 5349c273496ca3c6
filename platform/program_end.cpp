/*
 * Ends the program by throwing program_exit, so that destructors run on the way to the handler.
 * io_error and memory_error share report, which writes to the screen first and then throws with
 * status 1. The errno mapping gives callers the DOS number to report.
 */
#include "platform/program_end.h"

#include "platform/screen.h"

#include <cerrno>
#include <cstdio>

namespace dos {

void end_program(int status) {
    throw program_exit{status};
}

int dos_error_from_errno(int e) {
    switch (e) {
    case 0:
        return 0;
    case ENOENT:
        return err::file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return err::path_not_found;
    case EMFILE:
    case ENFILE:
        return err::too_many_open;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
        return err::access_denied;
    case EBADF:
        return err::invalid_handle;
    case ENOMEM:
        return err::out_of_memory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return err::disk_full;
    // The errno does not tell reading from writing, so EIO gives read_fault for both.
    case EIO:
        return err::read_fault;
    default:
        return err::general_failure;
    }
}

namespace {

[[noreturn]] void report(screen& s, const char* kind, int number, std::uint16_t position) {
    char text[64];
    // Error 39 at position 0x0520 shows as "I/O error 27, PC=0520"; the mask keeps the number to
    // two digits.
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
