#pragma once
// The test of one file for the LZEXE mark, and its report line.
#include "pakpeek/identify.h"
#include "pakpeek/run_state.h"
#include "pakpeek/verdict.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pakpeek {

using probe_buffer = std::array<char, 40>;

// One file that a pattern found: where it is on the host, its DOS name, and the name that
// its report line shows (the directory part as given, then the name).
struct found_file {
    std::string host_path;
    std::string dos_name;
    std::string joined_name;
    // A member of an archive, whose host path is already written as such runs write paths.
    bool member = false;
    // The size that the search found, so that the test need not ask; unknown_size when the
    // file was not found by a search.
    static constexpr std::uint64_t unknown_size = ~std::uint64_t{0};
    std::uint64_t size = unknown_size;
    // How many bytes at the start of joined_name the user typed (host text, shown as it is);
    // the rest are DOS names in code page 437.
    std::size_t typed_size = 0;
};

// Whether "LZ" (upper case, in this order) stands anywhere in the buffer.
bool holds_lz_mark(const probe_buffer& buffer);

// What the test of one file has read: its first bytes (as many as head_wanted asks, fewer
// when it is shorter), its size, and where further bytes come from; readable is false when it
// could not be opened or read.
struct tested_bytes {
    bool readable = false;
    std::string_view head;
    std::uint64_t size = 0;
    byte_reader* more = nullptr;
};

// How many bytes of a file's start the run's test reads: the probe's 40, or the head that the
// identification looks at.
std::size_t head_wanted(const run_state& state);

// What the test of one file found, before it is counted and reported.
struct test_result {
    verdict v = verdict::unreadable;
    bool readable = false;
    identity id; // when the run identifies and the file was read
    probe_buffer probe{};
};
test_result test_bytes(const run_state& state, const tested_bytes& t);
// Counts a tested file and prints its report line.
void report_result(run_state& state, const found_file& found, const test_result& r);
// Decides, counts and prints the report line of a tested file.
void report_tested(run_state& state, const found_file& found, const tested_bytes& t);

// Tests a found file, opened for reading only (open_error is why it could not be opened,
// 0 when it is open), prints its report line and counts it when it is compressed. A file
// that cannot be opened or read is reported as not readable and not counted.
void check_file(run_state& state, const found_file& found, dos::input_file& file, int open_error);

} // namespace pakpeek
