#pragma once
// The sounds of a rime key, and how alike two final consonants sound. A database keyed by
// sound writes each sound as one to three letters (ie for the vowel of kite, ng for that of
// sing; a vowel before r with the r: ar, air); a rime read back by longest match gives its
// sounds again. A database keyed by spelling has letters for sounds.
#include <string>
#include <string_view>
#include <vector>

namespace rhymes {

// A rime cut into its vowel and its final consonants.
struct rime_parts {
    std::string_view vowel;
    std::vector<std::string_view> consonants;
};

// The sounds of a rime of the sound respelling; false when it is not one (a sound that
// is not in the respelling).
bool sounds_of(std::string_view rime, rime_parts& parts);

// A rime of a spelling database: its first run of vowel letters, and each consonant letter
// after it (a vowel letter later on, such as a silent e, is left out).
rime_parts letters_of(std::string_view rime);

// 0 for the same consonant; 1 for two that differ only in voicing (t d, s z) or only in
// place (t k, m n); 2 for any other pair, or a consonant not known here.
int consonant_distance(std::string_view a, std::string_view b);

// How far two runs of final consonants are apart: compared from the end, the distance of
// each pair, and for each consonant that one run has beyond the other 1 if it is t, d, s
// or z (an ending: need ~ knee, please ~ plea), else 2.
int coda_distance(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b);

// The suffix of the respelling from the sounds of a rime: as many whole consonant sounds
// from the end as fit width columns.
std::string suffix_of(const rime_parts& parts, std::size_t width);

// The sounds of a rhyme key of any length (the respelling, its sounds parted by "-" where
// their letters would read otherwise), each a vowel or a consonant; false for a key that
// is not of the respelling.
struct key_sounds {
    std::vector<std::string_view> sounds;
    std::vector<bool> vowel; // of each sound
};
bool sounds_of_key(std::string_view key, key_sounds& out);

// How near a rhyme two keys are, the second of a candidate: assonance where both have the
// same vowels in the same number (the first, stressed, the same; score the distance of
// each run of consonants, 2 for each later vowel that differs), consonance where the
// stressed vowels differ and all after them is the same (score 0); none otherwise, nor for
// the same key.
struct nearness {
    const char* kind = nullptr; // "assonance", "consonance", or nullptr for none
    int score = 0;
};
nearness near_of(std::string_view own, std::string_view other);

} // namespace rhymes
