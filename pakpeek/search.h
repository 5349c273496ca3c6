#pragma once
// The search of one file pattern and the choice of the .EXE files among its finds.
#include "pakpeek/run_state.h"
#include "pakpeek/tree.h"

#include <string>
#include <string_view>
#include <vector>

namespace pakpeek {

// The directory part of a pattern: everything up to and including its last ":", "\"
// or "/"; empty when it has none.
std::string_view dir_part(std::string_view pattern);

// Whether the name part of a pattern (behind its directory part) holds "*" or "?".
bool has_wildcards(std::string_view pattern);

// Checks one file pattern: pattern is the text searched (upper-cased when it comes from
// the command line), as_given the same text as the user wrote it. Marks the run as having
// examined a pattern, also when nothing was found or the pattern is no valid path.
//
// A pattern without wildcards that names a regular file by its host name (exactly, or in
// another case) is that file, whatever the name holds; its report line shows the DOS name
// when the host name is one, otherwise the name as given. Any other pattern is searched for
// regular, read-only, hidden and system files, which are reported by their DOS names in
// their order. Either way only a file whose joined name (directory part, then the DOS name)
// holds ".EXE" is tested. A pattern without wildcards that finds no file at all gets one line
// on err: "no such file", or what the name is when that is no file ("is a FIFO, not a
// file", "is a symbolic link to nothing, not a file").
//
// In a recursive run the pattern applies in every directory below its own as well (see
// tree.h), and the line on err comes when no directory of the tree held such a file. The
// pattern then waits to be walked with the patterns after it of the same directory part,
// until flush_patterns or a pattern of another directory part.
void check_pattern(run_state& state, std::string_view pattern, std::string_view as_given);

// Walks the patterns of a recursive run that wait, each directory once for all of them,
// and writes the line on err of each name that no directory held.
void flush_patterns(run_state& state);

// check_in_dir for the name part of a pattern in a directory below the pattern's own, which
// a walk holds open (see tree.h).
bool check_in_walked_dir(run_state& state, const walked_dir& w, std::string_view name,
                         std::string_view given_name);

// check_pattern in the pattern's own directory alone, without the line on err; true when
// it found a file.
bool check_in_dir(run_state& state, std::string_view pattern, std::string_view as_given);

} // namespace pakpeek
