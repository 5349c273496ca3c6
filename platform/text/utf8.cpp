/*
 * Reads and writes characters one at a time; decode does the checking, and valid repeats it until
 * the text is used up. A length of 0 from decode means that nothing was taken, so a loop over text
 * must test for it before moving on. encode picks the length from the size of cp alone, so callers
 * keep to code points up to U+10FFFF outside the surrogates.
 */
#include "platform/text/utf8.h"

namespace dos::utf8 {

int sequence_length(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

decoded decode(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    const int n = sequence_length(lead);
    // Comes before any later byte is read, so a sequence cut off by the end of the text is
    // refused.
    if (n == 0 || text.size() < static_cast<std::size_t>(n)) return {};
    if (n == 1) return {lead, 1};
    // The second byte's range rules out the overlong forms, the surrogates and what lies
    // beyond U+10FFFF; the bytes after it are plain continuations.
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
    if (byte(1) < lo || byte(1) > hi) return {};
    // The mask leaves the lead's own bits of the character: E2 82 AC starts with 2, goes on to
    // 0x82 and ends at 0x20AC.
    char32_t cp = lead & (0x7F >> n);
    for (int i = 1; i < n; ++i) {
        const std::uint8_t c = byte(static_cast<std::size_t>(i));
        if ((c & 0xC0) != 0x80) return {};
        cp = cp << 6 | (c & 0x3F);
    }
    return {cp, static_cast<std::size_t>(n)};
}

bool valid(std::string_view text) {
    while (!text.empty()) {
        const std::size_t n = decode(text).length;
        // Without this stop, remove_prefix(0) would repeat for ever.
        if (n == 0) return false;
        text.remove_prefix(n);
    }
    return true;
}

std::size_t encode(char32_t cp, char* to) {
    if (cp < 0x80) {
        to[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        to[0] = static_cast<char>(0xC0 | (cp >> 6));
        to[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        to[0] = static_cast<char>(0xE0 | (cp >> 12));
        to[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        to[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    to[0] = static_cast<char>(0xF0 | (cp >> 18));
    to[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    to[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    to[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

void append(std::string& out, char32_t cp) {
    char b[4];
    out.append(b, encode(cp, b));
}

} // namespace dos::utf8
