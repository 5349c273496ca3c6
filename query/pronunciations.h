#pragma once
// The rime key of any word of the pronouncing dictionary, from the table of every word
// beside the one-syllable table: one line a word, "WORD KEY", in byte order of the words.
// KEY is the rime in the sound respelling from the word's last stressed vowel on, or "*"
// where that part has more than one syllable (tomorrow, happy). A word is found by halving
// the file, so a lookup reads a few blocks of it, not all.
#include <optional>
#include <string>
#include <string_view>

namespace query {

inline constexpr const char* rhyme_table_name = "RHYMES.TXT";
inline constexpr std::string_view no_one_syllable_rime = "*";

struct rhyme_lookup {
    bool readable = false;          // false: the file could not be opened or read
    std::optional<std::string> key; // the word's KEY; none for a word not in the table
};

rhyme_lookup look_up_rhyme(const std::string& path, std::string_view word);

} // namespace query
