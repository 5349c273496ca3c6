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

// Reads up to the first 40 bytes of the file at dos_path into buffer, which starts as 40
// spaces; a shorter file leaves the rest spaces. False when the file cannot be opened or
// read.
bool probe_file(const dos::drive& disk, std::string_view dos_path, probe_buffer& buffer);

// Tests the file that joined_name names (its path ends at the NUL in the name field),
// prints its report line and counts it when it is compressed.
void check_file(run_state& state, std::string_view joined_name);

} // namespace pakpeek
