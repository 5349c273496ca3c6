#pragma once
// Every word of the pronouncing dictionary by its rhyme keys (RHYMES.TXT, beside the table of
// every word's keys): one line for each word and key, "KEY TIER WORD SYLLABLES COUNT SCOPE
// ONSET", in byte order of the keys. TIER is p where KEY is the rime of the word's last
// primary stress, s where it is that of a later secondary stress (sunshine, ien);
// SYLLABLES how many the dictionary gives that reading; COUNT the word's count in the
// frequency norm; SCOPE 1 for a word of the usual spelling dictionaries, 0 for the rest;
// ONSET the respelt sounds before KEY, "-" for none, so that two lines of one key and one
// onset are said alike. The lines of a key are found by halving the file: a lookup reads
// a few blocks, not the whole list.
#include "tindral/rhymes/pronunciations.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rhymes {

inline constexpr const char* rhyme_list_name = "RHYMES.TXT";

struct rhyme_line {
    std::string key;
    bool secondary = false; // TIER s
    std::string word;
    int syllables = 0;
    std::uint32_t count = 0;
    bool listed = false; // SCOPE 1
    std::string onset;   // empty for "-"
};

// A line of the list without its line end; nothing for a line not of that form.
std::optional<rhyme_line> parse_rhyme_line(std::string_view line);

struct rhyme_lines {
    bool readable = false;
    std::vector<rhyme_line> lines; // of the key, in the list's order
};

// The lines of key in the list at path.
rhyme_lines lines_of_key(const std::string& path, std::string_view key);
// The same over any text of size bytes that read gives.
rhyme_lines lines_of_key_in(std::size_t size, const byte_reader& read, std::string_view key);

// Calls each with every line of the list at path, in order, a block at a time; false when
// the file cannot be read.
bool each_rhyme_line(const std::string& path, const std::function<void(const rhyme_line&)>& each);

// The file named name in the folder of path: the list beside the table of every word's keys.
std::string beside(const std::string& path, const std::string& name);

// A word's keys in the table of every word's keys: those of its last primary stress (one
// a reading), and those of a later secondary stress, written after a "+".
struct word_rhyme_keys {
    std::vector<std::string> primary, secondary;
};
word_rhyme_keys split_rhyme_keys(const std::vector<std::string>& keys);

} // namespace rhymes
