#include "query/sets.h"

#include <random>
#include <utility>

namespace query {

std::vector<std::vector<int>> draw_sets(std::vector<int> pool, int n, int k, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::vector<int>> sets(static_cast<std::size_t>(k));
    const int size = static_cast<int>(pool.size());
    for (int i = 0; i < n * k; ++i) {
        const int j = std::uniform_int_distribution<int>(i, size - 1)(rng);
        std::swap(pool[static_cast<std::size_t>(i)], pool[static_cast<std::size_t>(j)]);
        sets[static_cast<std::size_t>(i / n)].push_back(pool[static_cast<std::size_t>(i)]);
    }
    return sets;
}

} // namespace query
