#pragma once
// The options, taken only before the first pattern: --recursive (-r), --format
// tsv|json|jsonl (or --format=tsv), --help, --version, and "--" to end them. An argument that
// starts with
// "-" before the first pattern is an option or refused; behind the first pattern, and
// behind "--", every argument is a pattern.
#include "pakpeek/run_state.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pakpeek {

struct run_options {
    bool recursive = false;
    output_format format = output_format::text;
    bool help = false;
    bool version = false;
    bool identify = false, summary = false, archives = false;
    // The threads that read files and archives (-j); 0 when not given.
    unsigned jobs = 0;
    // --archive-budget: the most unpacked from one archive, in MiB.
    std::uint64_t archive_budget_mib = 64;
    // The arguments behind the options, each a pattern as command_patterns takes them.
    std::vector<std::string> rest;
    // Why the command line was refused, in lines ended by LF for stderr; empty when it was
    // taken.
    std::string refusal;
};

// The exit status of a run that did not do what it was asked: a refused command line, a
// report that could not be written. The count of compressed files stops at 255 as well, so
// 255 already asks a script to look closer, and it is never read as a clean run.
inline constexpr int failure_status = 255;

// Splits the arguments. An argument that is empty after its blanks and tabs is no pattern
// and passed over, so it does not end the options either.
run_options parse_options(const std::vector<std::string>& args);

// The usage text that --help shows after the help text, in lines ended by CR LF.
void write_usage(std::ostream& out);
// "pakpeek " and the version, then LF.
void write_version(std::ostream& out);

} // namespace pakpeek
