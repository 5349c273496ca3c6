#pragma once
// The index files and their loading: the word data file, then the assonance, rime and
// suffix indexes, read once at start-up, each file in one sequential pass.
#include "tindral/frame/program.h"

#include <string>

namespace tindral {

// Writes "Reading input files: " at saved_pos, loads the words and then the three
// indexes, one dot per index file.
void read_input_files(program& p);

// Loads the index of one kind from data_dir: for rime and suffix the .NDI file of word
// numbers first, then the .NDX list file. A missing file or one that does not fit the data
// (beyond the tables, or out of step with the words) ends the program with the fatal stop;
// a read error or a count or start that is not a number with the general error report.
void get_in(program& p, index_kind kind);

// The last entry of t whose key equals the padded key (6 characters, as index_key makes
// it), or 0.
int search(const index_table& t, const std::string& padded);

} // namespace tindral
