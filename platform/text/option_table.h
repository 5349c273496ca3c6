#pragma once
// A program's options in one table, from which its command line is read (getopt_long's
// array) and its --help lists them.
#include <getopt.h>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// What a shell completes after an option that takes a value.
enum class completion { none, file, directory, choice };

struct option_spec {
    const char* name; // without "--"; nullptr for a line of the help that is no option
    int code;         // what getopt_long gives for it: its short letter, if it has one
    const char* arg;  // the name of its value in the help; nullptr when it takes none
    const char* help; // the help's lines for it, each ended by '\n'
    completion complete = completion::none;
    const char* label = nullptr; // the help's left column, when it is not made of the above
};

// How a program lays out its option lines.
struct help_layout {
    std::size_t column;           // where the help starts, after two blanks
    bool short_column = false;    // "-r, --name", and four blanks where there is no letter
    char arg_joint = ' ';         // between the name and its value's name: ' ' or '='
    bool long_label_alone = true; // a label too long for the column stands on its own line
    const char* line_end = "\n";
};

// getopt_long's array of the table, ended by the zero entry.
std::vector<option> getopt_table(std::span<const option_spec> table);
// The short options of the table for getopt_long, after the given prefix ("+:" or ":").
std::string short_options(std::span<const option_spec> table, const char* prefix);

// The lines that refuse a command line: "PROGRAM: WHY", then the usage.
std::string usage_refusal(std::string_view program, std::string_view why, std::string_view usage);

// The table's lines of the help.
std::string option_help(std::span<const option_spec> table, const help_layout& layout);

} // namespace dos
