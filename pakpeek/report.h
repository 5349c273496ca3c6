#pragma once
// Everything pakpeek prints: the opening lines, the help text, one line per tested file and
// the summary, each line ended by CR LF.
#include "pakpeek/run_state.h"
#include "pakpeek/verdict.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace pakpeek {

void write_opening(std::ostream& out);
void write_help(std::ostream& out);

// A name as it may be printed: every byte below 32 and the byte 127 shown as "?", so that
// no name can send a terminal a control sequence.
std::string printable(std::string_view text);

// The report line of one file without its line end: joined_name with each NUL of its
// 13-byte name field shown as a blank and its other control bytes as "?", then the verdict
// (" Is an LZEXE file", " Is a regular file" or " Is not readable").
std::string report_line(std::string_view joined_name, verdict v);
// The verdict as the report line says it, with its leading blank.
std::string_view verdict_text(verdict v);

// The line on err for a name without wildcards that found no file:
// "pakpeek: NAME: no such file".
void write_not_found(std::ostream& err, std::string_view name);

// "Found ", the count, a blank and " Files compressed with LZEXE".
std::string summary_line(std::int64_t lz_count);
// The count when it lies in 1..255, 255 above, 0 otherwise.
int exit_status(std::int64_t lz_count);

// Prints the end of the run, "No matching files" when no pattern was examined, else
// an empty line and the summary, and returns the exit status.
int finish_run(run_state& state);

} // namespace pakpeek
