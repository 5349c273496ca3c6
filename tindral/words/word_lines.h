#pragma once
// The tables of words beside the database (FREQUENCY.TXT, PHONEMES.TXT) are texts of lines
// "WORD FIELDS", sorted by the bytes of the lower-case word, each word once. A word is
// found by halving the text, so that a table is used as it is read, without a pass over it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tindral {

// Longer words are in no table; asking for one is asking for a word a table lacks.
inline constexpr std::size_t longest_table_word = 64;

// The FIELDS of word's line (ASCII letters of word in any case), or nothing where text has
// no line of it.
std::optional<std::string_view> find_word_line(std::string_view text, std::string_view word);

// The number that digits spell, or nothing where they are not all digits or the number is
// above limit.
std::optional<std::uint32_t> table_number(std::string_view digits, std::uint32_t limit);

// The bytes of the file at path (a host path), or nothing where it cannot be opened or read.
std::optional<std::string> read_table_text(const std::string& path);

} // namespace tindral
