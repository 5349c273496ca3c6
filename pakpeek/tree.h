#pragma once
// The walk of a recursive run: a pattern applies in its own directory and then in each
// directory below it, depth first, the directories of each level in byte order of their
// DOS names. A found file's report line names it by the whole path walked ("SUB\DEEP\A.EXE"
// for "*.EXE"), joined by "/" where the pattern's directory part ends in one. Links to directories
// are not followed, so no walk enters a loop. Each directory is opened from its parent's
// handle, never found again from the top, so a walk costs the same at any depth; the walk
// holds the folder names of the directories on the path it is in, no more.
#include "pakpeek/run_state.h"

#include "platform/open_dir.h"

#include <string>
#include <string_view>
#include <vector>

namespace pakpeek {

// The check of a pattern in its own directory alone: true when it found a file.
using dir_check = bool (*)(run_state& state, std::string_view pattern, std::string_view as_given);

// A directory of a walk below the pattern's own, held open: its listing (empty when it could
// not be read) and its directory part in the report, searched and as given.
struct walked_dir {
    const dos::open_dir& dir;
    const std::vector<dos::dir_entry>& listing;
    bool readable;
    const std::string& shown;
    const std::string& given;
    const std::string& host; // its host path
};

// The check of the pattern's name part in a walked directory.
using walked_check = bool (*)(run_state& state, const walked_dir& w, std::string_view name,
                              std::string_view given_name);

// Checks the pattern with check in every directory of its tree; true when any of them held
// a file it names. A directory that cannot be read is passed over with a line on err.
// The pattern's own directory is checked with check, those below it with below.
bool check_tree(run_state& state, std::string_view pattern, std::string_view as_given,
                dir_check check, walked_check below);

} // namespace pakpeek
