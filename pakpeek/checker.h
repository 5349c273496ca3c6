#pragma once
// pakpeek's run: the opening lines, the command line, response files, the search, the test
// of each .EXE file found and the summary.
#include "platform/files/drive.h"

#include <ostream>
#include <string>
#include <vector>

namespace pakpeek {

// Runs the checker over the arguments (without the program name), writing the report to
// out and the line about each name that finds no file to err, and returns the exit status:
// the number of compressed files, at most 255, or 0. A refused command line, and a report
// that out failed to take, end the run with failure_status (options.h); once out has failed
// the run stops. Telling why out failed is the caller's, which knows what out writes to.
// With utf8_names the text report's names are written in UTF-8 instead of code page 437.
int run(const std::vector<std::string>& args, const dos::drive& disk, std::ostream& out,
        std::ostream& err, bool utf8_names = false);

} // namespace pakpeek
