#pragma once
// The keys of a word for a data file made from a plain list of words. A keying takes a
// word (lower case, code page 437) and gives its assonance, rime and suffix, or why it
// cannot; the spelling rules are one keying, and another (from pronunciations, say) can
// stand beside them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rhymes {

// Views into the word keyed or into the keying's own text, good while both are.
struct word_keys {
    std::string_view asson, rime, suffix; // unpadded; empty is the zero key
};

struct keyed {
    std::optional<word_keys> keys;
    std::string why;      // when there are none
    bool unknown = false; // the keying does not know the word: left out, not refused
};

using keying = std::function<keyed(std::string_view word)>;

// The spelling rules: the vowel letters are a, e, i, o, u, and y where it is not the
// first letter; the u of "qu" belongs to the consonant. The assonance is the first run of
// vowel letters, the rime runs from it to the end, and the suffix is the last 3 (at most)
// of the consonants after the last run, a final silent e (a lone e after a consonant,
// behind an earlier run) passed over. A word without a vowel letter has no keys.
keyed spelling_keys(std::string_view word);

// Whether the letter at i of w is a vowel letter by those rules.
bool is_vowel_at(std::string_view w, std::size_t i);

// Where the last syllable of a word of any length starts by its spelling: at its last run
// of vowel letters, or at the one before when the last is a final silent e (make,
// delete); npos for a word without a vowel letter. Its spelling keys are those of the
// letters from there on.
std::size_t last_syllable_at(std::string_view word);

} // namespace rhymes
