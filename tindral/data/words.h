#pragma once
// The word data file: one word per line in four fixed columns, numbered from 1 by line.
#include "tindral/frame/program.h"

#include <string_view>

namespace tindral {

// Fills rec from the first 25 characters of line, padded with blanks: columns 1-12, 13-16,
// 17-22 and 23-25, each field exactly its width.
void split_line(std::string_view line, word_rec& rec);

// Reads words.data_file into word_table and word_count, writing the progress count at
// saved_pos every 97th word and the total at the end. A missing file or one of more than
// max_words lines ends the program with the fatal stop; a read error with the general
// error report.
void load_words(program& p);

} // namespace tindral
