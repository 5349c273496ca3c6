#pragma once
// The totals of a run (--summary): what was tested and what the tests found, written as the
// last record of the reports for other programs, and in the DOS report a line that gives
// the count where the exit status cannot.
#include "pakpeek/identify.h"
#include "pakpeek/verdict.h"

#include <array>
#include <cstdint>
#include <string>

namespace pakpeek {

struct run_totals {
    std::int64_t files = 0;                          // every file tested, archive members included
    std::int64_t executables = 0;                    // of them, MZ executables with a sane header
    std::int64_t compressed = 0;                     // reported as compressed by the "LZ" test
    std::array<std::int64_t, packer_count> packed{}; // by packer; packer::none unused
    std::int64_t unreadable = 0;
    // Directories, archives and members that could not be searched: not readable, corrupt,
    // encrypted, too large or too deep.
    std::int64_t passed_over = 0;
};

// Counts one tested file; id is its identity, null when it could not be read.
void count_file(run_totals& totals, verdict v, const identity* id);

// The last record of the TSV report, LF included:
// "summary", then "NAME=COUNT" fields for files, executables, compressed, each packer,
// unreadable and passed_over, joined by tabs. No path is "summary", since every path in the
// report is absolute.
std::string tsv_summary(const run_totals& totals);
// The last line of the JSON report, LF included: {"summary":{"files":N,...,"packed":{...}}}.
std::string json_summary(const run_totals& totals);

// The DOS report's line after the summary when the count does not fit the exit status, without
// its line end: "300 files compressed: the exit status stops at 255". Empty up to 255.
std::string status_note(std::int64_t lz_count);

} // namespace pakpeek
