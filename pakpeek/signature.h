#pragma once
// The test of one file for the LZEXE mark, and its report line.
#include "pakpeek/run_state.h"

#include <array>
#include <string_view>

namespace pakpeek {

using probe_buffer = std::array<char, 40>;

enum class verdict { lzexe, regular, unreadable };

// Whether "LZ" (upper case, in this order) stands anywhere in the buffer.
bool holds_lz_mark(const probe_buffer& buffer);

// Reads up to the first 40 bytes of an open file into buffer, which starts as 40 spaces; a
// shorter file leaves the rest spaces. False when a read fails.
bool probe_file(dos::input_file& file, probe_buffer& buffer);

// Tests the file that the search has just found, which joined_name names (directory part,
// then the name field up to its NUL), prints its report line and counts it when it is
// compressed. The file is opened for reading only, and through the search, which spares
// looking the name up again in a directory of many files. A file that cannot be opened or
// read is reported as not readable and not counted.
void check_file(run_state& state, std::string_view joined_name, dos::dir_search& found);

} // namespace pakpeek
