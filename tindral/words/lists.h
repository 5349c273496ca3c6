#pragma once
// Result lists: the word numbers of an index entry, or a random equivalent set drawn from
// the whole word table.
#include "tindral/format/number_slots.h"
#include "tindral/words/word_database.h"

#include <cstdint>
#include <random>
#include <vector>

namespace tindral {

// A random equivalent set: n words of different spellings drawn uniformly from the word
// table, in the order of drawing, into out[1..]. begin knows the set's size before any word
// is drawn; a large set is then drawn only as far as draw_to asks, so that a page of it can
// be shown before the rest is drawn. Drawn in steps or at once, a set of one seed holds the
// same words and leaves the generator in the same state.
class random_draw {
  public:
    // Seeds rng from seed and begins a set of n words, cut to the spellings there are; out
    // has room for max_words + 1 numbers. A set of under a quarter of the table is drawn
    // whole at once. Returns the set's size. out[size + 1 ..] are the draw's own.
    int begin(const database& db, int n, std::vector<std::int16_t>& out, std::mt19937_64& rng,
              std::uint64_t seed);
    // Draws on, with the db, out and rng of begin as begin left them or as draw_to did, until
    // out[1..k] hold the set's first k words (k cut to its size); nothing once a set is drawn
    // that far, or when none is begun.
    void draw_to(const database& db, std::vector<std::int16_t>& out, std::mt19937_64& rng, int k);
    // Forgets the set, so that draw_to draws nothing until the next begin.
    void clear() { size_ = asked_ = placed_ = 0; }

  private:
    int count_spellings(const std::vector<word_rec>& lines, int words);
    bool take(const std::vector<word_rec>& lines, std::int16_t line);
    std::int16_t find_or_add(const std::vector<word_rec>& lines, std::int16_t line);

    int size_ = 0;
    int asked_ = 0;  // n cut to the table
    int placed_ = 0; // out[1..placed_] are drawn
    int left_ = 0;   // out[placed_ + 1 .. left_] are still to draw from
    bool large_ = false;
    // Lines by their spelling: for a small set one of each spelling drawn, for a large one
    // the first line of each spelling of the lines that may share one.
    format::number_slots<std::uint16_t> spellings_;
    // A large set, bits by line: the lines that share their spelling with another, and by
    // the first line of a shared spelling whether the set holds it; a filter of spelling
    // hashes, and the lines whose hash it held already. first_of_ holds, for the lines
    // that share a spelling (and only for them), the first line of it.
    std::vector<std::uint64_t> shared_, taken_, filter_;
    std::vector<std::int16_t> candidates_, first_of_;
};

// Fills out[1..n] by kind: for rime and suffix the word numbers of entry entry_no in index
// order, for asson the consecutive run of the entry, for rand n words of different
// spellings drawn uniformly in the order of drawing, with rng seeded from seed. A random set
// is cut to the spellings there are if n is larger, every list to max_words. out has room
// for max_words + 1 (a random set shuffles out[1..word_count] in place). Returns how many
// elements make the list.
int build_list(const database& db, index_kind kind, int entry_no, int n,
               std::vector<std::int16_t>& out, std::mt19937_64& rng, std::uint64_t seed);

} // namespace tindral
