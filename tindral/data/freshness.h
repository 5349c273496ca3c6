#pragma once
// The index files must not be older than the data file: the check at the end of the
// start-up and the notice that ends the program when one is out of date.
#include "tindral/frame/program.h"

#include <string_view>

namespace tindral {

// True when the file cannot be opened, its stamp cannot be read, or it was last written
// before the data file (data_stamp).
bool is_stale(program& p, std::string_view name);
// Writes the notice to rebuild the indexes and ends the program with status 0.
[[noreturn]] void need_index(program& p);
// Checks ASSON.NDX, RIME.NDI, RIME.NDX, SUFFIX.NDI and SUFFIX.NDX in data_dir in this
// order; returns only when all are fresh. Files after the first stale one are not opened.
void check_indexes(program& p);

} // namespace tindral
