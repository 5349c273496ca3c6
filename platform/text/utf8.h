#pragma once
// UTF-8, strictly: the one decoder and encoder of the tree. A sequence is valid only in its
// shortest form, outside the surrogates and at most U+10FFFF, so that no two byte strings
// read as the same text (the overlong C1 92 is not "R").
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos::utf8 {

// How many bytes the sequence that lead begins has (1 to 4), 0 when no valid sequence
// begins with it (a continuation byte, C0, C1, F5 and up).
int sequence_length(std::uint8_t lead);

struct decoded {
    char32_t cp = 0;
    std::size_t length = 0; // the bytes it took; 0 when the text starts with no valid one
};
// The character at the start of text (which is not empty).
decoded decode(std::string_view text);

bool valid(std::string_view text);

// The bytes of cp into to (room for 4); how many.
std::size_t encode(char32_t cp, char* to);
void append(std::string& out, char32_t cp);

} // namespace dos::utf8
