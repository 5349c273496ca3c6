#pragma once
// Control words matched to target words for experiments: for each target, one partner in
// each of K sets, every partner within the tolerance of its target on every measure named,
// no word used twice. Partners are drawn at random from a seed; when drawing one target at
// a time leaves some without a partner, the draw is completed as a maximum matching, so that
// a shortfall means that no choice of partners gives them all.
#include "query/measures.h"

#include <random>
#include <vector>

namespace query {

struct tolerance {
    measure on;
    double within; // a partner differs by at most this; 0: equal
};

struct matched_sets {
    // partners[s][i]: the partner of targets[i] in set s, 0 where it has none.
    std::vector<std::vector<int>> partners;
    // The target indexes that have fewer partners than sets, in target order.
    std::vector<int> short_of;
    long found = 0; // the partners found, of targets times sets
};

// Partners for targets from the word numbers of pool (which holds no target), k sets.
matched_sets match(const std::vector<int>& targets, const std::vector<int>& pool,
                   const std::vector<tolerance>& on, int k, measure_source& measures,
                   std::mt19937_64& rng);

} // namespace query
