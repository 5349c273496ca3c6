/*
 * Converts characters and strings between code page 437 and Unicode, with one table of 256 code
 * points, indexed by byte, behind both directions. Byte to Unicode is a plain index; the way back
 * scans the upper half of the table. The string functions build on these single-character ones and
 * replace what they cannot convert instead of failing.
 */
#include "platform/cp437.h"

#include <array>

namespace dos {
namespace {

constexpr std::array<char32_t, 256> glyphs = {
#include "platform/cp437_table.inc"
};

} // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
    return glyphs[byte];
}

// The scan starts at 128, so a code point that the table holds only below 32 or at 127 gives
// nullopt, as control characters do.
std::optional<std::uint8_t> unicode_to_cp437(char32_t cp) {
    if (cp >= 32 && cp < 127) return static_cast<std::uint8_t>(cp);
    for (int b = 128; b < 256; ++b)
        if (glyphs[b] == cp) return static_cast<std::uint8_t>(b);
    return std::nullopt;
}

char cp437_to_ascii(std::uint8_t byte) {
    if (byte >= 32 && byte < 127) return static_cast<char>(byte);
    if (byte >= 179 && byte <= 218) {
        // Box drawing: lines and corners.
        char32_t g = glyphs[byte];
        if (g == 0x2500 || g == 0x2550) return '-';
        if (g == 0x2502 || g == 0x2551) return '|';
        return '+';
    }
    if (byte == 0 || byte == 255) return ' ';
    return '?';
}

// For example, 0x2550 takes three bytes: E2 95 90.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string cp437_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
    return out;
}

std::string utf8_to_cp437(std::string_view s, char replacement) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<std::uint8_t>(s[i]);
        // The lead byte's high bits give the length; 0 marks a stray continuation byte or F8 and
        // above.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out += replacement;
            ++i;
            continue;
        }
        // Keeps the lead byte's payload: the mask is 1F, 0F or 07 for lengths 2, 3 and 4.
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto c = static_cast<std::uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // An overlong form, a surrogate or a code point beyond Unicode is no character: the
        // overlong C1 92 would otherwise read as "R", and a name of it would clash with the
        // name "R" beside it.
        static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < least[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
        if (!ok) {
            out += replacement;
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still read; C1 92 gives two replacements.
            ++i;
            continue;
        }
        i += len;
        // Control characters such as line ends pass unchanged here, since unicode_to_cp437 would
        // refuse them.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (auto b437 = unicode_to_cp437(cp)) {
            out += static_cast<char>(*b437);
        } else {
            out += replacement;
        }
    }
    return out;
}

} // namespace dos
