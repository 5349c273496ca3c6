#pragma once
// The words that rhyme with a word: its keys found in the data, or, for a word the data do
// not hold, made as the data's own keys are made (by the spelling rules, or from the table
// of every word's pronunciation); and its near rhymes ranked after the perfect ones.
#include "query/answer.h"
#include "tindral/words/word_database.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace query {

enum class keying { spelling, sound };

// How the data are keyed: by spelling when more than half of the words have the rime that
// their spelling gives (from the first vowel letters to the end), else by sound. The two
// bundled databases are 100% and 26% so.
keying keying_of(const tindral::word_data& words);

// The three keys of a word, code page 437, unpadded; empty is the zero key.
struct keys {
    std::string asson, rime, suffix;
    const std::string& of(tindral::index_kind kind) const;
};

// The keys of each line of the data that holds word (code page 437, lower case), in the
// order of the lines; a word held twice with the same keys counts once.
std::vector<keys> keys_in_data(const tindral::word_data& words, std::string_view word);

// The keys that the spelling rules give a word of any length: those of its last syllable,
// from its last vowel letters (a final silent e passed over) on. None for a word without a
// vowel letter.
std::optional<keys> spelling_keys_of(std::string_view word);

// The keys of a rhyme key of the sound respelling, of any length (its first vowel the
// assonance, its final consonant sounds the suffix, as many whole sounds as fit 3 columns);
// none for a key that is not of the respelling.
std::optional<keys> keys_of_sound_rime(std::string_view rime);

// The numbers of the words of an entry of the index of kind, in index order.
std::vector<int> entry_words(const tindral::index_table& index, tindral::index_kind kind,
                             int entry);

// The words of the data that share the key of kind with k (index is the index of kind),
// word left out, in index order; with near (for rimes), then the words of the same
// assonance ranked by their final consonants and those of the same suffix with another
// vowel.
std::vector<ranked> rhymes_of(const tindral::word_data& words, const tindral::index_table& index,
                              tindral::index_kind kind, const keys& k, keying by, bool near,
                              std::string_view word);

} // namespace query
