#pragma once
// Why the database could not be loaded: which file, which line and what is wrong, as a
// value that each face of the program says in its own way, with what to do about it
// (tindral on its screen, tindral-query in one line on standard error).
#include <cstdint>
#include <string>

namespace tindral {

struct load_fault {
    enum class kind {
        not_found,      // the file cannot be opened
        damaged,        // the data file's date and time cannot be read
        too_many_words, // the data file holds more than max_words lines
        stale_index,    // an index file is older than the data file, or has no date
        does_not_match, // an index file does not belong to the data file
        bad_number,     // a count or start of a list file is not a number
        read_error,     // reading or closing failed with a DOS error
    };
    kind what = kind::not_found;
    std::string name;     // the file's bare name, "KELVORA.DAT" or "RIME.NDX"
    std::string path;     // its DOS path as opened, the data directory and the name
    int line = 0;         // the 1-based line of the file at fault, 0 when none is
    int dos_error = 0;    // read_error and bad_number: the DOS error number
    std::uint16_t pc = 0; // read_error and bad_number: the code position of the report
    // does_not_match: how, in words; not_found: why a file that is there cannot be opened
    // ("not readable", "not a regular file (a FIFO)"), empty when it is not there
    std::string detail;
};

// What is wrong, in a few words without the file's name: "not found", "does not match the
// data file (holds 30 word numbers for the 60 words of the data file)".
std::string fault_reason(const load_fault& f);

} // namespace tindral
