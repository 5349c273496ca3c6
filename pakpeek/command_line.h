#pragma once
// The command line as one text, and its words.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pakpeek {

// The arguments joined with single spaces, leading spaces and tabs removed, a..z made
// A..Z (no other byte changes). Nothing is cut: every argument stays in.
std::string make_command_text(const std::vector<std::string>& args);

// Takes the next word from word_position: spaces and tabs before it are skipped, and the
// word runs up to the next space or the end (a tab does not end a word). The position
// moves past that space. False when no word is left.
bool next_word(std::string_view command_text, std::size_t& word_position, std::string_view& word);

} // namespace pakpeek
