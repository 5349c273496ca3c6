/*
 * Each pool takes one number per spelling, and draw_sets shuffles the front of a pool into sets
 * that share no number. The order of the pool and the seed together fix the result, so both pool
 * builders keep the order of their input.
 */
#include "query/sets.h"

#include "tindral/words/uniform.h"

#include <random>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace query {

std::vector<int> draw_pool(const tindral::word_data& words, const std::vector<int>& left_out) {
    const auto spelling = [&](int n) {
        return std::string_view(words.word_table[static_cast<std::size_t>(n)].word);
    };
    std::unordered_set<std::string_view> seen;
    // Marked as seen beforehand, a left-out spelling also blocks its other lines, whose numbers
    // are not in left_out.
    for (int n : left_out) seen.insert(spelling(n));
    std::vector<int> pool;
    pool.reserve(static_cast<std::size_t>(words.word_count));
    for (int n = 1; n <= words.word_count; ++n)
        if (seen.insert(spelling(n)).second) pool.push_back(n);
    return pool;
}

std::vector<int> spellings_of(const tindral::word_data& words, const std::vector<int>& numbers) {
    std::unordered_set<std::string_view> seen;
    std::vector<int> pool;
    for (int n : numbers)
        if (seen.insert(std::string_view(words.word_table[static_cast<std::size_t>(n)].word))
                .second)
            pool.push_back(n);
    return pool;
}

std::vector<std::vector<int>> draw_sets(std::vector<int> pool, int n, int k, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::vector<int>> sets(static_cast<std::size_t>(k));
    const int size = static_cast<int>(pool.size());
    for (int i = 0; i < n * k; ++i) {
        // Choosing from i on never touches the places already dealt, so no number comes twice.
        // With n = 3 and k = 2, steps 0 to 2 fill the first set and 3 to 5 the second.
        const int j = tindral::uniform_in(rng, i, size - 1);
        std::swap(pool[static_cast<std::size_t>(i)], pool[static_cast<std::size_t>(j)]);
        sets[static_cast<std::size_t>(i / n)].push_back(pool[static_cast<std::size_t>(i)]);
    }
    return sets;
}

} // namespace query
