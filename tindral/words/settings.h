#pragma once
// Where the data are and whether the indexes are fresh: the settings file KELVORA.INI, the
// names of the index files, the data file's date and time and the index files' against it.
// Faults are returned; asking the user for another place is the dialogue's.
#include "platform/files/drive.h"
#include "platform/files/input_file.h"
#include "tindral/words/fault.h"
#include "tindral/words/word_database.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tindral {

// Cuts a text to the 80 characters that a name or directory holds.
std::string cut80(std::string_view text);

// Opens a file by DOS name for reading; returns 0 or the DOS error, handle unchanged on
// failure. The name is used whole, not cut to 80.
int open_handle(dos::drive& disk, std::string_view name, dos::input_file& handle);
// The file's date and time; returns 0 or the DOS error, stamp unchanged on failure.
int get_stamp(const dos::input_file& handle, dos::file_stamp& stamp);

// The current directory, ending in a backslash. Not cut to 80 characters: a host directory
// may lie deeper than a DOS path can reach, and the data are looked for where they are.
std::string current_dir(dos::drive& disk);

// The data directory as the settings give it: the first line (at most 80 characters) of
// KELVORA.INI of the current directory, else of the root, else the current directory;
// ending in a backslash or a colon. settings names the file it came from, "" for none; a
// settings file that cannot be read is a fault.
struct settings_dir_result {
    std::string dir;
    std::string settings;    // "KELVORA.INI", "\KELVORA.INI" or ""
    bool empty_line = false; // the settings' first line is empty: dir is the root, "\"
    std::optional<load_fault> fault;
};
settings_dir_result settings_dir(dos::drive& disk);

// The settings files that settings_dir passed over although they are there in some form (a
// folder, a FIFO, a link to nothing, one that may not be read): KELVORA.INI of the current
// directory unless it is the one used, then \KELVORA.INI when none was used (settings is
// settings_dir's). The first as a fault of kind not_found that says why; nothing when none.
std::optional<load_fault> settings_passed_over(dos::drive& disk, const std::string& settings);

// How long a reader waits for a run of the index builder that holds the data's folder.
inline constexpr std::chrono::seconds set_wait{5};
// Holds the folder of data_dir shared in loc.set_hold, waiting at most set_wait while the
// index builder writes there (calling waiting before it waits). Where it cannot be had,
// the set is read all the same: as it stands, checked as ever.
void hold_set(dos::drive& disk, location& loc, const std::function<void()>& waiting = {});

// Reads the stamp of the opened data file into data_stamp (a fault of kind damaged when it
// cannot be read) and closes it.
std::optional<load_fault> read_data_stamp(database& db, dos::input_file& data);

// True when the file cannot be opened, its stamp cannot be read, or it was last written
// before the data file (data_stamp).
bool is_stale(dos::drive& disk, const location& loc, std::string_view name);
// ASSON.NDX, RIME.NDI, RIME.NDX, SUFFIX.NDI and SUFFIX.NDX in data_dir in this order: the
// fault of the first that is stale (not_found when it does not open, else stale_index).
// Files after it are not opened.
std::optional<load_fault> stale_index(dos::drive& disk, const location& loc);

} // namespace tindral
