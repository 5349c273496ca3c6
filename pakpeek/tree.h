#pragma once
// The walk of a recursive run: a pattern applies in its own directory and then in each
// directory below it, depth first, the directories of each level in byte order of their
// DOS names. A found file's report line names it by the whole path walked ("SUB\DEEP\A.EXE"
// for "*.EXE"), joined by "/" where the pattern's directory part ends in one. Links to directories
// are not followed, so no walk enters a loop. Each directory is opened from its parent's
// handle, never found again from the top, and read once for its files and its folders, so a
// walk costs the same at any depth; the walk holds the folder names of the directories on
// the path it is in, no more.
//
// Patterns that share their directory part are walked together: each directory is read
// once and searched for each of them in turn, so that a run over many names reads the tree
// once, not once a name.
#include "pakpeek/run_state.h"

#include "platform/files/open_dir.h"

#include <string>
#include <string_view>
#include <vector>

namespace pakpeek {

// The check of a pattern in its own directory alone: true when it found a file.
using dir_check = bool (*)(run_state& state, std::string_view pattern, std::string_view as_given);

// A directory of a walk, held open: its listing (empty when it could not be read), an index
// of it for looking names up, and its directory part in the report, searched and as given.
struct walked_dir {
    const dos::open_dir& dir;
    const std::vector<dos::dir_entry>& listing;
    bool readable;
    const std::string& shown;
    const std::string& given;
    const std::string& host; // its host path
    // Made on the first lookup of a name, for this directory alone.
    dos::listing_index* index = nullptr;
};

// The check of the pattern's name part in a walked directory.
using walked_check = bool (*)(run_state& state, const walked_dir& w, std::string_view name,
                              std::string_view given_name);

// Checks each pattern, whose directory part is dir (as searched) and given_dir (as given),
// in every directory of its tree: in each directory the patterns in their order, with
// below; found tells which of them named a file anywhere. A directory that cannot be read is
// passed over with a line on err. When the patterns' own directory is none on the drive,
// each of them is checked with check instead, as without the walk.
void check_tree(run_state& state, std::string_view dir, std::string_view given_dir,
                std::vector<walked_pattern>& patterns, dir_check check, walked_check below);

} // namespace pakpeek
