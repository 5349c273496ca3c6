#pragma once
// The loading of the word data file as tindral shows it: the progress count and the total.
#include "tindral/frame/program.h"

namespace tindral {

// Reads words.data_file into word_table and word_count, writing the progress count at
// saved_pos every 97th word and the total at the end. A missing file or one of more than
// max_words lines ends the program with the fatal stop; a read error with the general
// error report.
void load_words(program& p);

} // namespace tindral
