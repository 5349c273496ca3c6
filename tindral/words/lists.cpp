#include "tindral/words/lists.h"

#include "tindral/words/uniform.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace tindral {

namespace {

// The 12 bytes of a word column mixed into a hash in a few multiplications.
std::uint64_t spelling_hash(const word_rec& r) {
    std::uint64_t head = 0;
    std::uint32_t tail = 0;
    std::memcpy(&head, r.word.data(), 8);
    std::memcpy(&tail, r.word.data() + 8, 4);
    return (head * 0x9e3779b97f4a7c15ull ^ tail) * 0xc2b2ae3d27d4eb4full;
}

using spelling_slots = format::number_slots<std::uint16_t>; // lines up to 32767: number + 1 fits

bool same_spelling(const word_rec& a, const word_rec& b) {
    return std::memcmp(a.word.data(), b.word.data(), 12) == 0;
}

// The slot of the line's spelling in slots: one that holds a line of it, else the free one.
std::size_t spelling_slot(const spelling_slots& slots, const std::vector<word_rec>& lines,
                          std::int16_t line) {
    const word_rec& rec = lines[static_cast<std::size_t>(line)];
    return slots.find(spelling_hash(rec) >> 32,
                      [&](std::size_t held) { return same_spelling(lines[held], rec); });
}

void set_bit(std::vector<std::uint64_t>& bits, std::size_t i) {
    bits[i / 64] |= std::uint64_t{1} << (i % 64);
}
bool bit(const std::vector<std::uint64_t>& bits, std::size_t i) {
    return (bits[i / 64] >> (i % 64) & 1) != 0;
}
// Whether the bit was set, setting it.
bool test_and_set(std::vector<std::uint64_t>& bits, std::size_t i) {
    const bool was = bit(bits, i);
    set_bit(bits, i);
    return was;
}
void clear_bits(std::vector<std::uint64_t>& bits, std::size_t count) {
    bits.assign((count + 63) / 64, 0);
}

} // namespace

// A partial shuffle of the word numbers, in out itself: step i swaps a number drawn
// uniformly from those not yet placed into place i, so every ordered selection of distinct
// lines is equally likely, and a set of n words costs about n draws. A word said in several
// ways stands on a line for each; a line whose spelling the set already holds is put out of
// the draw and another one drawn, so that no spelling is shown twice.
//
// A small set looks its lines' spellings up as they come; it is drawn whole, as its size is
// only known once the spellings run out. A large one (a quarter of the table or more)
// learns first which lines share a spelling (count_spellings), which also gives its size,
// and then draws only as far as it is read: the first page of a set of the whole table
// costs that pass and a page of draws, not the thousands of draws behind it.
int random_draw::begin(const database& db, int n, std::vector<std::int16_t>& out,
                       std::mt19937_64& rng, std::uint64_t seed) {
    const int words = db.words.word_count;
    clear();
    if (std::min(n, words) <= 0) return 0;
    rng.seed(seed);
    std::iota(out.begin() + 1, out.begin() + 1 + words, std::int16_t{1});
    left_ = words;
    size_ = asked_ = std::min(n, words);
    large_ = 4 * size_ >= words;
    if (!large_) {
        spellings_ = spelling_slots(2 * static_cast<std::size_t>(size_) + 1);
        draw_to(db, out, rng, size_);
        size_ = placed_;
        return size_;
    }
    size_ = std::min(size_, count_spellings(db.words.word_table, words));
    return size_;
}

void random_draw::draw_to(const database& db, std::vector<std::int16_t>& out, std::mt19937_64& rng,
                          int k) {
    // The end of a set cut to the spellings there are draws on until every line is put out,
    // as drawing it at once always did, so that the generator goes on from the same state.
    const int goal = k >= size_ ? asked_ : k;
    while (placed_ < goal && placed_ < left_) {
        const int j = uniform_in(rng, placed_, left_ - 1);
        auto& here = out[static_cast<std::size_t>(placed_) + 1];
        std::swap(here, out[static_cast<std::size_t>(j) + 1]);
        if (!take(db.words.word_table, here)) {
            std::swap(here, out[static_cast<std::size_t>(left_--)]);
            continue;
        }
        ++placed_;
    }
}

// The line of that spelling in the table of spellings, or 0 after adding line.
std::int16_t random_draw::find_or_add(const std::vector<word_rec>& lines, std::int16_t line) {
    const std::size_t at = spelling_slot(spellings_, lines, line);
    if (spellings_.held(at)) return static_cast<std::int16_t>(spellings_.number_at(at));
    spellings_.put(at, static_cast<std::size_t>(line));
    return 0;
}

// Whether the line's spelling is new to the set, noting it.
bool random_draw::take(const std::vector<word_rec>& lines, std::int16_t line) {
    if (!large_) return find_or_add(lines, line) == 0;
    const auto at = static_cast<std::size_t>(line);
    if (!bit(shared_, at)) return true;
    return !test_and_set(taken_, static_cast<std::size_t>(first_of_[at]));
}

// How many spellings the table holds, noting the lines that share theirs with another.
//
// In most tables nearly every spelling stands on one line, and such a line needs no
// look-up when it is drawn. A filter of one bit for each of about 8 lines a hash finds the
// few that may share one: a line whose hash bit is set already (a candidate), and in a
// second pass every line of a candidate's hash. Only those go into the table of spellings,
// which tells which of them do. Both passes read the word table in order, as it lies.
int random_draw::count_spellings(const std::vector<word_rec>& lines, int words) {
    int log_bits = 6;
    while ((std::size_t{1} << log_bits) < 8 * static_cast<std::size_t>(words)) ++log_bits;
    const int shift = 64 - log_bits;
    const auto hash_of = [&](int line) {
        return spelling_hash(lines[static_cast<std::size_t>(line)]);
    };
    clear_bits(filter_, std::size_t{1} << log_bits);
    candidates_.clear();
    for (int i = 1; i <= words; ++i)
        if (test_and_set(filter_, hash_of(i) >> shift))
            candidates_.push_back(static_cast<std::int16_t>(i));
    clear_bits(shared_, static_cast<std::size_t>(words) + 1);
    if (candidates_.empty()) return words;

    // A hash of k lines has k - 1 candidates, so at most twice as many lines as candidates
    // are looked up.
    clear_bits(filter_, std::size_t{1} << log_bits);
    for (const std::int16_t c : candidates_) set_bit(filter_, hash_of(c) >> shift);
    spellings_ = spelling_slots(4 * candidates_.size() + 1);
    int spellings = words;
    for (int i = 1; i <= words; ++i) {
        if (!bit(filter_, hash_of(i) >> shift)) continue;
        const std::int16_t held = find_or_add(lines, static_cast<std::int16_t>(i));
        if (held == 0) continue;
        --spellings;
        first_of_.resize(static_cast<std::size_t>(words) + 1);
        for (const auto at : {static_cast<std::size_t>(i), static_cast<std::size_t>(held)}) {
            set_bit(shared_, at);
            first_of_[at] = held;
        }
    }
    clear_bits(taken_, static_cast<std::size_t>(words) + 1);
    return spellings;
}

int build_list(const database& db, index_kind kind, int entry_no, int n,
               std::vector<std::int16_t>& out, std::mt19937_64& rng, std::uint64_t seed) {
    n = std::min(n, max_words);
    if (kind == index_kind::rand) {
        random_draw set;
        const int size = set.begin(db, n, out, rng, seed);
        set.draw_to(db, out, rng, size);
        return size;
    }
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
