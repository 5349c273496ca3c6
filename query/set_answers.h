#pragma once
// The answers of tindral-query that draw sets of words for experiments: several sets that
// share no word, from the whole data, from outside a key or from inside it, and sets of
// control words matched to words of the key with their balance.
#include "query/options.h"
#include "query/outcome.h"
#include "tindral/words/word_database.h"

#include <cstdint>

namespace query {

// --random with --sets, --outside, --inside or --match: the sets drawn from seed, found the
// entry of the key in index; status 2 with the number of words to draw from when they do
// not suffice, or with the words that found too few partners.
outcome sets_answer(const options& o, const tindral::word_data& data,
                    const tindral::index_table& index, int found, std::uint64_t seed,
                    const installed_files& installed);

} // namespace query
