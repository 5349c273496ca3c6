#pragma once
// The answers about words that tindral-query gives beside the lookups of a key: the rhymes of
// a word, and sets of words drawn for experiments. Functions of the loaded words and of the
// index of the kind asked for.
#include "query/options.h"
#include "query/outcome.h"
#include "tindral/words/database.h"

#include <cstdint>

namespace query {

// --word: the words that share a key of kind with the word (index is the index of that
// kind), each of its keys a group; a fault line, status 1, where there are none.
outcome word_answer(const options& o, const tindral::word_data& data,
                    const tindral::index_table& index, const installed_files& installed);

// --random with --sets or --outside: the sets drawn from seed, found the entry of the key
// in index when --outside; status 2 with the number of words to draw from when they do not
// suffice.
outcome sets_answer(const options& o, const tindral::word_data& data,
                    const tindral::index_table& index, int found, std::uint64_t seed);

} // namespace query
