/*
 * Trims each argument between its first and last non-blank character, keeping order and
 * duplicates.
 */
#include "pakpeek/command_line.h"

namespace pakpeek {

std::vector<std::string> command_patterns(const std::vector<std::string>& args) {
    std::vector<std::string> patterns;
    for (const std::string& arg : args) {
        const std::size_t first = arg.find_first_not_of(" \t");
        // Dropping blank arguments lets callers read a pattern's first character.
        if (first == std::string::npos) continue;
        const std::size_t last = arg.find_last_not_of(" \t");
        patterns.push_back(arg.substr(first, last - first + 1));
    }
    return patterns;
}

} // namespace pakpeek
