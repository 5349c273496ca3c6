#pragma once
// The search of one file pattern and the choice of the .EXE files among its finds.
#include "pakpeek/run_state.h"

#include <string_view>

namespace pakpeek {

// The directory part of a pattern: everything up to and including its last ":", "\"
// or "/"; empty when it has none.
std::string_view dir_part(std::string_view spec);

// Searches spec for regular, read-only, hidden and system files and hands every found name
// whose joined name (directory part, then the 13-byte name field) holds ".EXE" to
// check_file, in the order found. Marks the run as having examined a pattern, also
// when nothing was found or spec is no valid path.
void check_spec(run_state& state, std::string_view spec);

} // namespace pakpeek
