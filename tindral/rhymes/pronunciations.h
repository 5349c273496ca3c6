#pragma once
// The rime keys of any word of the pronouncing dictionary, from the table of every word
// beside the one-syllable table: one line a word, "WORD KEY...", in byte order of the
// words, the fields parted by single blanks. A KEY is a rime in the sound respelling from
// the word's last stressed vowel on (one for each way the word is said, "read ed eed"), or
// the only KEY is "*" where that part has more than one syllable (tomorrow, happy). A word
// is found by halving the file, so a lookup reads a few blocks of it, not all.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rhymes {

inline constexpr const char* rhyme_table_name = "RIMES.TXT";
inline constexpr std::string_view no_one_syllable_rime = "*";

struct rhyme_lookup {
    bool readable = false; // false: the file could not be opened or read
    std::string why;       // then, where it is no file to read: "not a regular file (a directory)"
    // The word's KEYs; none for a word not in the table.
    std::optional<std::vector<std::string>> keys;
};

rhyme_lookup look_up_rhyme(const std::string& path, std::string_view word);

// The same over any text of size bytes, of which read(at, n) gives the n (or as many as
// there are) from at. It holds a few kilobytes of the text at a time, whatever the text: a
// line longer than any line of the table is no line of it.
using byte_reader = std::function<std::string(std::size_t at, std::size_t n)>;
rhyme_lookup look_up_rhyme_in(std::size_t size, const byte_reader& read, std::string_view word);

} // namespace rhymes
