#pragma once
// Where the data are, as the start-up finds them: the settings file KELVORA.INI, the
// prompts that ask for the data directory, and the date and time of the data file.
#include "tindral/frame/program.h"
#include "tindral/words/settings.h"

#include <string>

namespace tindral {

// The data directory as the settings give it (see settings_dir); a settings file that
// cannot be read ends the program with the general error report.
std::string ini_dir(program& p);

// Reads the stamp of the opened data file (a failure ends the program with the notice of a
// damaged data file), closes it and checks that every index file in data_dir is fresh.
void check_data_stamps(program& p, dos::input_file& data);

// Draws the title block, finds the data directory (asking for it and
// writing the settings file when the data file is not where they say), reads the data
// file's stamp and checks that every index file is fresh. Returns true with saved_pos at
// column 18 of row 6; false when the user quits at a prompt (the screen as it is, the
// settings file unchanged), for the caller to end with status 0; or ends the program.
bool start_up(program& p);

} // namespace tindral
