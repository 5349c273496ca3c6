#pragma once
// Sets of words drawn at random for experiments: several sets that share no word, drawn
// from the whole data or from the words outside a key.
#include "tindral/words/word_database.h"

#include <cstdint>
#include <vector>

namespace query {

// The words to draw from: the first line of every spelling of the data (a word said two
// ways stands on two lines, and is one word to draw), none of a spelling that has a line
// among left_out.
std::vector<int> draw_pool(const tindral::word_data& words, const std::vector<int>& left_out);

// The words of a key to draw from: the first line of each spelling among numbers, in their
// order.
std::vector<int> spellings_of(const tindral::word_data& words, const std::vector<int>& numbers);

// k sets of n different word numbers drawn from pool (which must hold k * n at least): a
// partial shuffle from seed, as tindral draws a random set, so that one set drawn from all
// the word numbers in order is the set that tindral draws from that seed.
std::vector<std::vector<int>> draw_sets(std::vector<int> pool, int n, int k, std::uint64_t seed);

} // namespace query
