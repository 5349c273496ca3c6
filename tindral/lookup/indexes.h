#pragma once
// The reading of the input files as tindral shows it: the progress line with its count of
// words and one dot per index file, and the stops of a file that does not fit.
#include "tindral/frame/program.h"
#include "tindral/words/load.h"

namespace tindral {

// Writes "Reading input files: " at saved_pos, loads the words and then the three
// indexes, one dot per index file, and checks that the set is whole.
void read_input_files(program& p);

// Loads the index of one kind from data_dir: for rime and suffix the .NDI file of word
// numbers first, then the .NDX list file. A missing file or one that does not fit the data
// (beyond the tables, or out of step with the words) ends the program with the fatal stop;
// a read error or a count or start that is not a number with the general error report.
void get_in(program& p, index_kind kind);

} // namespace tindral
