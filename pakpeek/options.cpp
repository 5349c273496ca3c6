#include "pakpeek/options.h"

#include <string_view>

#ifndef PAKPEEK_VERSION
#define PAKPEEK_VERSION "unknown"
#endif

namespace pakpeek {

namespace {

bool is_blank(std::string_view arg) {
    return arg.find_first_not_of(" \t") == arg.npos;
}

// Sets the option that arg names; false when arg is no option.
bool take_option(std::string_view arg, run_options& opt) {
    if (arg == "-r" || arg == "--recursive")
        opt.recursive = true;
    else if (arg == "--format=tsv")
        opt.format = output_format::tsv;
    else if (arg == "--format=json")
        opt.format = output_format::json;
    else if (arg == "--help")
        opt.help = true;
    else if (arg == "--version")
        opt.version = true;
    else
        return false;
    return true;
}

constexpr std::string_view usage_lines[] = {
    "Usage: pakpeek [OPTION]... PATTERN...",
    "Options, given before the first pattern:",
    "  -r, --recursive    check each pattern in its directory and in every one below",
    "      --format=tsv   one line a file: host path, DOS name, verdict, version",
    "      --format=json  one JSON object a file with the same fields (JSON Lines)",
    "      --help         show this text and exit",
    "      --version      show the version and exit",
    "      --             end the options: every argument after it is a pattern",
    "The exit status is the number of compressed files found, at most 255.",
};

} // namespace

run_options parse_options(const std::vector<std::string>& args) {
    run_options opt;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        if (is_blank(args[i])) continue;
        if (args[i] == "--") {
            ++i;
            break;
        }
        if (!take_option(args[i], opt)) break;
    }
    opt.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return opt;
}

void write_usage(std::ostream& out) {
    for (std::string_view line : usage_lines) out << line << "\r\n";
}

void write_version(std::ostream& out) {
    out << "pakpeek " PAKPEEK_VERSION "\n";
}

} // namespace pakpeek
