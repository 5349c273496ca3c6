#pragma once
// DOS error numbers, as the file layer returns them and the general error report shows them
// (0 is success).

namespace dos {

namespace err {
inline constexpr int file_not_found = 2, path_not_found = 3, too_many_open = 4, access_denied = 5,
                     invalid_handle = 6, out_of_memory = 8, no_more_files = 18,
                     write_protected = 19, write_fault = 29, read_fault = 30, general_failure = 31,
                     disk_full = 39;
}

// Maps a POSIX errno to the nearest DOS error number.
int dos_error_from_errno(int errno_value);

} // namespace dos
