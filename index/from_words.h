#pragma once
// A data file made from a plain list of words, one a line (UTF-8 or ASCII; blank lines
// and repeated words ignored, case folded), each word keyed by a keying; the words that it
// does not know, and those that cannot be written where the caller says so, are left out
// and listed. Pure.
#include "index/index_data.h"
#include "tindral/rhymes/sound_keys.h"
#include "tindral/rhymes/word_keys.h"
#include "tindral/rhymes/word_set.h"

#include <string>
#include <string_view>
#include <vector>

namespace tindral_index {

// The builder keys by the rhyme module's keyings and lists its words in its word sets.
using rhymes::keyed;
using rhymes::keying;
using rhymes::pronunciation_table;
using rhymes::pronunciation_table_places;
using rhymes::spelling_keys;
using rhymes::word_keys;
using rhymes::word_set;

struct word_list_data {
    std::string data;              // the data file, grouped by assonance; empty if refused
    std::vector<refusal> refused;  // the lines that cannot be keyed, with their numbers
    std::vector<refusal> left_out; // the lines left out, and why
    std::size_t words = 0;
};

// What becomes of a word that cannot be written (and of a line that holds no word). A
// word that the keying does not know is left out in any case.
enum class unwritable {
    refuse,             // the list is refused with it
    leave_out_too_long, // a word whose keys are too long for their columns is left out
    leave_out,          // every such word and line is left out
};

word_list_data data_from_words(std::string_view list, const keying& key,
                               unwritable bad = unwritable::refuse);
// The same with a keying made for the list's words: make_keying is given the distinct
// words of the list (lower case, code page 437) before any is keyed.
using keying_for = std::function<keying(const word_set& words)>;
word_list_data data_from_words(std::string_view list, const keying_for& make_keying,
                               unwritable bad = unwritable::refuse);

} // namespace tindral_index
