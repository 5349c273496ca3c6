/*
 * Converts between code page 437 and Unicode with one table indexed by byte. Going to Unicode is a
 * plain lookup; going back searches the table, and the string functions apply these two to each
 * character.
 */
#include "platform/text/cp437.h"

#include "platform/text/utf8.h"

#include <array>

namespace dos {
namespace {

constexpr std::array<char32_t, 256> glyphs = {
#include "platform/text/cp437_table.inc"
};

} // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
    return glyphs[byte];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t cp) {
    if (cp >= 32 && cp < 127) return static_cast<std::uint8_t>(cp);
    // Bytes below 32 and byte 127 are not searched, so the smiling face of byte 1 gives nullopt.
    for (int b = 128; b < 256; ++b)
        if (glyphs[b] == cp) return static_cast<std::uint8_t>(b);
    return std::nullopt;
}

char cp437_to_ascii(std::uint8_t byte) {
    if (byte >= 32 && byte < 127) return static_cast<char>(byte);
    if (byte >= 179 && byte <= 218) {
        // Box drawing: lines and corners.
        char32_t g = glyphs[byte];
        // Single and double lines look alike here: 205, the double horizontal line, becomes '-'.
        // Corners and crossings become '+'.
        if (g == 0x2500 || g == 0x2550) return '-';
        if (g == 0x2502 || g == 0x2551) return '|';
        return '+';
    }
    if (byte == 0 || byte == 255) return ' ';
    return '?';
}

std::string cp437_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) utf8::append(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
    return out;
}

std::string utf8_to_cp437(std::string_view s, char replacement) {
    std::string out;
    while (!s.empty()) {
        const utf8::decoded d = utf8::decode(s);
        if (d.length == 0) {
            out += replacement; // each byte of a broken sequence stands for one character
            s.remove_prefix(1);
            continue;
        }
        s.remove_prefix(d.length);
        // Taken over before the lookup, since unicode_to_cp437 finds nothing for control
        // characters and a line feed would become the replacement.
        if (d.cp < 0x80) {
            out += static_cast<char>(d.cp);
        } else if (auto b437 = unicode_to_cp437(d.cp)) {
            out += static_cast<char>(*b437);
        } else {
            out += replacement;
        }
    }
    return out;
}

} // namespace dos
