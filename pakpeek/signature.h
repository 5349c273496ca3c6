#pragma once
// The test of one file for the LZEXE mark, and its report line.
#include "pakpeek/run_state.h"
#include "pakpeek/verdict.h"

#include <array>
#include <string>

namespace pakpeek {

using probe_buffer = std::array<char, 40>;

// One file that a pattern found: where it is on the host, its DOS name, and the name that
// its report line shows (the directory part as given, then the name).
struct found_file {
    std::string host_path;
    std::string dos_name;
    std::string joined_name;
};

// Whether "LZ" (upper case, in this order) stands anywhere in the buffer.
bool holds_lz_mark(const probe_buffer& buffer);

// Reads up to the first 40 bytes of an open file into buffer, which starts as 40 spaces; a
// shorter file leaves the rest spaces. False when a read fails.
bool probe_file(dos::input_file& file, probe_buffer& buffer);

// Tests a found file, opened for reading only (open_error is why it could not be opened,
// 0 when it is open), prints its report line and counts it when it is compressed. A file
// that cannot be opened or read is reported as not readable and not counted.
void check_file(run_state& state, const found_file& found, dos::input_file& file, int open_error);

} // namespace pakpeek
