#pragma once
// One run of tindral-index over a folder: the data file read and checked (or made from a
// word list), its five index files built, and the set replaced as one. Messages go to
// standard output and standard error as the program shows them.
#include "platform/files/drive.h"

#include <string>

namespace tindral_index {

struct run_options {
    bool regroup = false, check = false;
    std::string words; // --from-words
    bool from_words = false, by_sound = false;
    bool skip_bad = false; // leave out the words that cannot be written, naming them
    std::string dir = ".";
    std::string program_dir = "."; // the folder of this program, where --by-sound looks
    dos::fault_plan faults = {};   // what the folder's files meet, for tests
};

// The exit status: 0 when the set is written (or --check finds nothing to refuse), 1 when
// something is refused or fails; nothing is replaced then.
int run(const run_options& opt);

} // namespace tindral_index
