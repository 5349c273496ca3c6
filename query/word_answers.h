#pragma once
// The answers about words that tindral-query gives beside the lookups of a key: the rhymes of
// a word. Functions of the loaded words and of the index of the kind asked for.
#include "query/options.h"
#include "query/outcome.h"
#include "tindral/words/word_database.h"

#include <cstdint>

namespace query {

// --word: the words that share a key of kind with the word (index is the index of that
// kind), each of its keys a group; a fault line, status 1, where there are none.
outcome word_answer(const options& o, const tindral::word_data& data,
                    const tindral::index_table& index, const installed_files& installed);

} // namespace query
