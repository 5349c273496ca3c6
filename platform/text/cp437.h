#pragma once
// Code page 437 and Unicode: the table of the 256 characters, both ways.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The Unicode code point of a code page 437 byte (the glyphs of the PC screen, so 1 is a
// smiling face and 205 a double horizontal line; 0 is a blank).
char32_t cp437_to_unicode(std::uint8_t byte);
// The code page 437 byte of a code point, if it has one.
std::optional<std::uint8_t> unicode_to_cp437(char32_t cp);
// An ASCII stand-in for a byte, for terminals that cannot show UTF-8.
char cp437_to_ascii(std::uint8_t byte);

std::string cp437_to_utf8(std::string_view bytes);
// UTF-8 to code page 437; characters it lacks, and invalid bytes, become replacement.
std::string utf8_to_cp437(std::string_view utf8, char replacement = '?');

} // namespace dos
