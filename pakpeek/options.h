#pragma once
// The options, taken only before the first pattern: --recursive (-r), --format=tsv,
// --format=json, --help, --version, and "--" to end them. Any other argument, one that
// starts with "-" included, is a pattern: the exit status is the count of compressed files,
// so it cannot also say that an option was mistyped.
#include "pakpeek/run_state.h"

#include <ostream>
#include <string>
#include <vector>

namespace pakpeek {

struct run_options {
    bool recursive = false;
    output_format format = output_format::text;
    bool help = false;
    bool version = false;
    // The arguments behind the options, each a pattern as command_patterns takes them.
    std::vector<std::string> rest;
};

// Splits the arguments. An argument that is empty after its blanks and tabs is passed over
// as it is among the patterns, so it does not end the options either.
run_options parse_options(const std::vector<std::string>& args);

// The usage text that --help shows after the help text, in lines ended by CR LF.
void write_usage(std::ostream& out);
// "pakpeek " and the version, then LF.
void write_version(std::ostream& out);

} // namespace pakpeek
