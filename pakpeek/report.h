#pragma once
// Everything pakpeek prints: the opening lines, the help text, one line per tested file and
// the summary, each line ended by CR LF.
#include "pakpeek/run_state.h"
#include "pakpeek/signature.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace pakpeek {

void write_opening(std::ostream& out);
void write_help(std::ostream& out);

// The report line of one file without its line end: joined_name with each NUL of its
// 13-byte name field shown as a blank, then the verdict (" Is an LZEXE file", " Is a
// regular file" or " Is not readable").
std::string report_line(std::string_view joined_name, verdict v);
void write_report_line(std::ostream& out, std::string_view joined_name, verdict v);

// "Found ", the count, a blank and " Files compressed with LZEXE".
std::string summary_line(std::int64_t lz_count);
// The count when it lies in 1..255, 255 above, 0 otherwise.
int exit_status(std::int64_t lz_count);

// Prints the end of the run, "No matching files" when no pattern was examined, else
// an empty line and the summary, and returns the exit status.
int finish_run(run_state& state);

} // namespace pakpeek
