#pragma once
// Where the data are: the settings file KELVORA.INI, the data directory and the prompts
// that ask for it, and the date and time of the data file.
#include "tindral/frame/program.h"

#include <string>
#include <string_view>

namespace tindral {

// The data directory as the settings give it (KELVORA.INI of the current directory, else
// of the root, else the current directory), ending in a backslash or a colon. A directory
// read from a settings file holds at most 80 characters; the current directory is whole.
std::string ini_dir(program& p);

// Fills index_names with the names of the five index files.
void name_indexes(program& p);
// Reads the stamp of the opened data file (a failure ends the program with the notice of a
// damaged data file), closes it and checks that every index file in data_dir is fresh.
void check_data_stamps(program& p, dos::input_file& data);

// Draws the title block, fills index_names, finds the data directory (asking for it and
// writing the settings file when the data file is not where they say), reads the data
// file's stamp and checks that every index file is fresh. Returns with saved_pos at
// column 18 of row 6, or ends the program.
void start_up(program& p);

// Cuts a text to the 80 characters that a name or directory holds.
std::string cut80(std::string_view text);

} // namespace tindral
