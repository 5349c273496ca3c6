#pragma once
// pakpeek's run: the command line, response files, the search, the test of each file and
// the report.
#include <string>
#include <vector>

namespace pakpeek {

// Runs the checker over the arguments (without the program name) and returns the exit
// status.
int run(const std::vector<std::string>& args);

} // namespace pakpeek
