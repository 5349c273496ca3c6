#pragma once
// What getopt_long leaves unsaid when it refuses a word: it answers an abbreviation that
// fits several long options ("--archive" for "--archives" and "--archive-budget") as it
// answers an unknown option. The programs name the options that it fits instead.
#include <getopt.h>

#include <string>
#include <string_view>

namespace dos {

// For a word that getopt_long refused: when it is a long option ("--name" or
// "--name=value") whose name is no option's in full but begins two or more of them, the
// line "option '--name' is ambiguous: --one, --two" (the options in table order); else
// empty. table ends in an entry whose name is null.
std::string ambiguous_option(const option* table, std::string_view word);

} // namespace dos
