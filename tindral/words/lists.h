#pragma once
// Result lists: the word numbers of an index entry, or a random equivalent set drawn from
// the whole word table.
#include "tindral/words/database.h"

#include <cstdint>
#include <random>
#include <vector>

namespace tindral {

// Fills out[1..n] by kind: for rime and suffix the word numbers of entry entry_no in index
// order, for asson the consecutive run of the entry, for rand n words of different
// spellings drawn uniformly in the order of drawing, with rng seeded from seed. A random set
// is cut to the spellings there are if n is larger, every list to max_words. out has room
// for max_words + 1. Returns how many elements it filled.
int build_list(const database& db, index_kind kind, int entry_no, int n,
               std::vector<std::int16_t>& out, std::mt19937_64& rng, std::uint64_t seed);

} // namespace tindral
