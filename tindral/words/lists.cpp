#include "tindral/words/lists.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_set>

namespace tindral {

namespace {

// A partial shuffle of the word numbers: step i swaps a number drawn uniformly from those
// not yet placed into place i, so every ordered selection of distinct lines is equally
// likely, and a set of n words costs about n draws whatever the size of the table. A word
// said in several ways stands on a line for each; a line whose spelling the set already
// holds is put out of the draw and another one drawn, so that no spelling is shown twice.
// A set larger than the spellings there are ends when none is left.
int draw_random_set(const database& db, int n, std::vector<std::int16_t>& out, std::mt19937_64& rng,
                    std::uint64_t seed) {
    const int words = db.words.word_count;
    const int count = std::min(n, words);
    if (count <= 0) return 0;
    rng.seed(seed);
    std::vector<std::int16_t> numbers(static_cast<std::size_t>(words));
    std::iota(numbers.begin(), numbers.end(), std::int16_t{1});
    std::unordered_set<std::string_view> spellings;
    spellings.reserve(static_cast<std::size_t>(count));
    int placed = 0, left = words; // numbers[placed .. left - 1] are still to draw from
    while (placed < count && placed < left) {
        const int j = std::uniform_int_distribution<int>(placed, left - 1)(rng);
        auto& here = numbers[static_cast<std::size_t>(placed)];
        std::swap(here, numbers[static_cast<std::size_t>(j)]);
        const auto& rec = db.words.word_table[static_cast<std::size_t>(here)];
        if (!spellings.insert(rec.col_a.view()).second) {
            std::swap(here, numbers[static_cast<std::size_t>(--left)]);
            continue;
        }
        out[static_cast<std::size_t>(++placed)] = here;
    }
    return placed;
}

} // namespace

int build_list(const database& db, index_kind kind, int entry_no, int n,
               std::vector<std::int16_t>& out, std::mt19937_64& rng, std::uint64_t seed) {
    n = std::min(n, max_words);
    if (kind == index_kind::rand) return draw_random_set(db, n, out, rng, seed);
    const index_table& t = db.index_of(kind);
    const int s = t.index_start[static_cast<std::size_t>(entry_no)];
    for (int i = 1; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        out[at] =
            kind == index_kind::asson
                ? static_cast<std::int16_t>(s + i)
                : static_cast<std::int16_t>(t.index_words[static_cast<std::size_t>(s + i)] + 1);
    }
    return std::max(n, 0);
}

} // namespace tindral
