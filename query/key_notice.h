#pragma once
// What tindral-query says of a key that does not occur: when the key is a word, the command
// that asks for the rhymes (or the other keys) of that word, so that a first try such as
// "rhyme light" is not just an empty answer.
#include "query/options.h"
#include "query/outcome.h"
#include "tindral/words/word_database.h"

#include <string>

namespace query {

// The line for standard error when the key of o.kind does not occur: empty unless the key,
// taken as a word, is held by the data or listed in the pronunciation table (--pronunciations
// or the installed one). The command it names keeps the options that chose the data.
std::string missing_key_notice(const options& o, const tindral::word_data& words,
                               const installed_files& installed);

// text as one word of a shell command: unchanged when it holds only letters, digits, bytes
// beyond ASCII and . _ - / + , : = @ %, else in single quotes.
std::string shell_word(const std::string& text);

} // namespace query
