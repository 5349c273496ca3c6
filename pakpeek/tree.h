#pragma once
// The walk of a recursive run: a pattern applies in its own directory and then in each
// directory below it, depth first, the directories of each level in byte order of their
// DOS names. A found file's report line names it by the whole path walked ("SUB\DEEP\A.EXE"
// for "*.EXE"), joined by "/" where the pattern's directory part ends in one. Links to directories
// are not followed, so no walk enters a loop; the walk holds the listings of the directories on the
// path it is in, no more.
#include "pakpeek/run_state.h"

#include <string_view>

namespace pakpeek {

// The check of a pattern in its own directory alone: true when it found a file.
using dir_check = bool (*)(run_state& state, std::string_view pattern, std::string_view as_given);

// Checks the pattern with check in every directory of its tree; true when any of them held
// a file it names. A directory that cannot be read is passed over with a line on err.
bool check_tree(run_state& state, std::string_view pattern, std::string_view as_given,
                dir_check check);

} // namespace pakpeek
