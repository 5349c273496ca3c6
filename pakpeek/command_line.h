#pragma once
// The command line's file patterns: one per argument, since the shell has already split
// the words.
#include <string>
#include <vector>

namespace pakpeek {

// Each argument without its leading and trailing blanks and tabs, as typed; an argument
// that is empty then is no pattern. Blanks inside an argument belong to its name.
std::vector<std::string> command_patterns(const std::vector<std::string>& args);

} // namespace pakpeek
