#pragma once
// The tables of words beside the database (FREQUENCY.TXT, PHONEMES.TXT) are texts of lines
// "WORD FIELDS", sorted by the bytes of the lower-case word, each word once. A word is
// found by halving the text, so that a table is used as it is read, without a pass over it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tindral {

// Longer words are in no table; asking for one is asking for a word a table lacks.
inline constexpr std::size_t longest_table_word = 64;

// The FIELDS of word's line (ASCII letters of word in any case), or nothing where text has
// no line of it.
std::optional<std::string_view> find_word_line(std::string_view text, std::string_view word);

// The FIELDS of the line of each of keys (lower-case words in byte order; a key may repeat),
// in one pass over text: found(i, fields) for keys[i] in order, with nothing where text has
// no line of it.
using line_found = std::function<void(std::size_t, std::optional<std::string_view>)>;
void find_sorted_lines(std::string_view text, const std::vector<std::string_view>& keys,
                       const line_found& found);
// The same over the table at path, read a block at a time through one buffer, so that a
// pass touches a few pages however large the table; false where it cannot be opened or read.
bool find_sorted_lines_in_file(const std::string& path, const std::vector<std::string_view>& keys,
                               const line_found& found);

// The number that digits spell, or nothing where they are not all digits or the number is
// above limit.
std::optional<std::uint32_t> table_number(std::string_view digits, std::uint32_t limit);

// The bytes of the file at path (a host path), or nothing where it cannot be opened or read.
std::optional<std::string> read_table_text(const std::string& path);

} // namespace tindral
