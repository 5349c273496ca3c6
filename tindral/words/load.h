#pragma once
// Loading the database: the word data file, then the assonance, rime and suffix indexes,
// each file read once in one sequential pass, and the check that the set is whole. Every
// loader returns nothing when it loaded, else the fault that stopped it; what it shows on
// the way is up to its caller's callbacks.
#include "platform/files/drive.h"
#include "tindral/words/fault.h"
#include "tindral/words/word_database.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tindral {

// Fills rec from the first 25 characters of line, padded with blanks: columns 1-12, 13-16,
// 17-22 and 23-25, each field exactly its width.
void split_line(std::string_view line, word_rec& rec);

// Called after every 97th word with the number of words loaded so far.
using word_progress = std::function<void(int)>;
// Called when a file of an index has been read whole and taken.
using file_read = std::function<void()>;

// Reads words.data_file into word_table and word_count. A missing file and one of more than
// max_words lines are faults, and so is a read error, after the lines read whole before it
// are loaded (so the progress stands as far as the reading came).
std::optional<load_fault> load_words(dos::drive& disk, database& db,
                                     const word_progress& progress = {});

// Loads the index of kind (not rand) from data_dir: for rime and suffix the .NDI file of word
// numbers first, then the .NDX list file. A missing file, one that does not fit the data
// (beyond the tables, or out of step with the words), a read error and a count or start
// that is not a number are faults.
std::optional<load_fault> load_index(dos::drive& disk, database& db, index_kind kind,
                                     const file_read& done = {});

// Whether the loaded indexes belong to the loaded words (see format/set_check.h).
std::optional<load_fault> check_loaded_set(const database& db);

// The whole database from data_dir: the words, the three indexes, the check of the set.
std::optional<load_fault> load_database(dos::drive& disk, database& db,
                                        const word_progress& progress = {},
                                        const file_read& done = {});

// The last entry of t whose key equals the padded key (6 characters, as index_key makes
// it), or 0.
int search(const index_table& t, const std::string& padded);

} // namespace tindral
