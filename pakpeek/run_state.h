#pragma once
// The state of one checker run: what the search, the tests and the summary share. A run
// creates one and nothing outlives it.
#include "pakpeek/summary.h"
#include "platform/files/dos_search.h"
#include "platform/files/drive.h"
#include "platform/files/open_dir.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pakpeek {

// How each tested file is reported: the DOS report of lines in CR LF between the opening and
// the summary, or one line a file for other programs to read (see formats.h).
enum class output_format { text, tsv, json, jsonl };

// One pattern of a walk (tree.h): its name part, searched and as given, and whether any
// directory held a file that it names.
struct walked_pattern {
    std::string name, given_name;
    bool found = false;
};

struct run_state {
    run_state(const dos::drive& drive, std::ostream& report, std::ostream& errors)
        : disk(drive), out(report), err(errors) {}

    // Whether a write of the report failed: the run then stops, since the report is lost.
    bool output_lost() const { return out.fail(); }

    const dos::drive& disk;
    // Every report byte goes here; lines end in CR LF.
    std::ostream& out;
    // The line about each name that finds no file.
    std::ostream& err;
    // Zero-filled at the start: the first file found keeps NULs behind its name.
    dos::find_record search_record;
    // Wide enough that no run can wrap it into a negative (all-clear) count.
    std::int64_t lz_count = 0;
    // Set when the report misses files that the run could not look at for want of memory:
    // the run then ends with the failure status, since its count may be short.
    bool incomplete = false;
    // Set once any pattern was searched, whatever it found.
    int pattern_examined = 0;
    output_format format = output_format::text;
    // The records written so far, for the commas of the JSON array.
    std::int64_t records = 0;
    // Each pattern applies in its directory and in every directory below it.
    bool recursive = false;
    // Each tested file is identified (its packer shown), and the run's totals are kept and
    // written at its end.
    bool identify = false, summary = false;
    // ZIP, LHA and RAR archives are searched as directories (archives.h), through this
    // library, which the run opens.
    bool archives = false;
    const class archive_library* archive_lib = nullptr;
    // The most that may be unpacked from one archive and the archives inside it.
    std::uint64_t archive_budget = std::uint64_t{64} << 20;
    run_totals totals;
    // The text report's names go out in UTF-8 (the locale's character set) rather than in
    // code page 437.
    bool utf8_names = false;
    // In a walk, the size of the directory part that the user typed, which the walk's
    // patterns start with; npos outside a walk.
    std::size_t typed_dir = std::string::npos;
    // The patterns of a recursive run that wait to be walked together, and their directory
    // part, searched and as given (search.h).
    std::vector<walked_pattern> walk_patterns;
    std::string walk_dir, walk_given_dir;
    // The directory that the last names given in full lay in, how many did, and its
    // listing once many have (search.cpp).
    std::string names_dir;
    std::size_t names_count = 0;
    std::unique_ptr<dos::name_list> names_here;
    // Where files and archives are read, on other threads when it has them (parallel.h);
    // null inside a job.
    class ordered_work* work = nullptr;
    // The found flag of the pattern that a walk is checking in a directory, for the jobs
    // that answer it later.
    bool* pattern_found = nullptr;
};

} // namespace pakpeek
