#include "tindral/words/lists.h"

#include "tindral/format/number_slots.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace tindral {

namespace {

// The 12 bytes of a word column mixed into a hash in a few multiplications.
std::uint64_t spelling_hash(const word_rec& r) {
    std::uint64_t head = 0;
    std::uint32_t tail = 0;
    std::memcpy(&head, r.col_a.data(), 8);
    std::memcpy(&tail, r.col_a.data() + 8, 4);
    return (head * 0x9e3779b97f4a7c15ull ^ tail) * 0xc2b2ae3d27d4eb4full;
}

bool same_spelling(const word_rec& a, const word_rec& b) {
    return std::memcmp(a.col_a.data(), b.col_a.data(), 12) == 0;
}

// Line numbers keyed by their spelling, in the tree's table of numbers.
class spelling_table {
  public:
    spelling_table(const std::vector<word_rec>& lines, std::size_t size)
        : lines_(lines), slots_(size) {}
    // The line of that spelling already held, or 0 after adding line.
    std::int16_t find_or_add(std::int16_t line) {
        const word_rec& rec = lines_[static_cast<std::size_t>(line)];
        const std::size_t at = slots_.find(spelling_hash(rec) >> 32, [&](std::size_t held) {
            return same_spelling(lines_[held], rec);
        });
        if (slots_.held(at)) return static_cast<std::int16_t>(slots_.number_at(at));
        slots_.put(at, static_cast<std::size_t>(line));
        return 0;
    }

  private:
    const std::vector<word_rec>& lines_;
    format::number_slots<std::uint16_t> slots_; // lines go up to 32767, so number + 1 fits
};

// A partial shuffle of the word numbers: step i swaps a number drawn uniformly from those
// not yet placed into place i, so every ordered selection of distinct lines is equally
// likely, and a set of n words costs about n draws. A word said in several ways stands on a
// line for each; a line whose spelling the set already holds is put out of the draw and
// another one drawn, so that no spelling is shown twice. A set larger than the spellings
// there are ends when none is left.
//
// The lines lie all over the word table and out of the cache, so that reading each drawn
// one costs more than the draw: a small set looks its lines' spellings up as they come, a
// large one (a quarter of the table or more) first finds, in one pass over the table in
// order, the first line of each line's spelling, and then looks at that short table.
int draw_random_set(const database& db, int n, std::vector<std::int16_t>& out, std::mt19937_64& rng,
                    std::uint64_t seed) {
    const int words = db.words.word_count;
    const int count = std::min(n, words);
    if (count <= 0) return 0;
    rng.seed(seed);
    const auto& lines = db.words.word_table;
    std::vector<std::int16_t> numbers(static_cast<std::size_t>(words));
    std::iota(numbers.begin(), numbers.end(), std::int16_t{1});

    const bool large = 4 * static_cast<std::size_t>(count) >= static_cast<std::size_t>(words);
    spelling_table taken_spellings(lines, large ? 0 : 2 * static_cast<std::size_t>(count) + 1);
    std::vector<std::int16_t> first_of; // by line: the first line of its spelling
    std::vector<char> taken;            // by first line
    if (large) {
        const std::size_t all = static_cast<std::size_t>(words);
        first_of.resize(all + 1);
        taken.assign(all + 1, 0);
        spelling_table firsts(lines, all + all / 2 + 1);
        for (int i = 1; i <= words; ++i) {
            const auto line = static_cast<std::int16_t>(i);
            const std::int16_t held = firsts.find_or_add(line);
            first_of[static_cast<std::size_t>(i)] = held ? held : line;
        }
    }
    // Whether the line's spelling is new to the set, noting it.
    const auto take = [&](std::int16_t line) {
        if (!large) return taken_spellings.find_or_add(line) == 0;
        char& mark = taken[static_cast<std::size_t>(first_of[static_cast<std::size_t>(line)])];
        if (mark) return false;
        mark = 1;
        return true;
    };

    int placed = 0, left = words; // numbers[placed .. left - 1] are still to draw from
    while (placed < count && placed < left) {
        const int j = std::uniform_int_distribution<int>(placed, left - 1)(rng);
        auto& here = numbers[static_cast<std::size_t>(placed)];
        std::swap(here, numbers[static_cast<std::size_t>(j)]);
        if (!take(here)) {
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
