/*
 * Escapes arbitrary bytes for a TSV field or a quoted JSON string. Both functions walk the input
 * from the front, copy a valid UTF-8 character whole, and escape special or invalid bytes one at a
 * time.
 */
#include "platform/text/field_escapes.h"

#include "platform/text/utf8.h"

namespace dos {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

} // namespace

std::string tsv_field(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto c = static_cast<unsigned char>(bytes.front());
        const std::size_t n = utf8::decode(bytes).length;
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\') {
            // Doubled so that a backslash followed by t in the data stays distinct from an escaped
            // tab.
            out += "\\\\";
        } else if (n == 0 || c < 32 || c == 127) {
            // Always two hex digits: byte 27 becomes \x1b.
            out += "\\x";
            out += hex_digits[c >> 4];
            out += hex_digits[c & 15];
        } else {
            out.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
            continue;
        }
        bytes.remove_prefix(1);
    }
    return out;
}

std::string json_string(std::string_view bytes) {
    std::string out = "\"";
    out.reserve(bytes.size() + 2);
    const auto escape_u = [&](unsigned code) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += hex_digits[(code >> shift) & 15];
    };
    while (!bytes.empty()) {
        const auto c = static_cast<unsigned char>(bytes.front());
        const std::size_t n = utf8::decode(bytes).length;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (n == 0) {
            escape_u(0xdc00 + c);
        } else if (c < 32 || c == 127) {
            escape_u(c);
        } else {
            out.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
            continue;
        }
        bytes.remove_prefix(1);
    }
    out += '"';
    return out;
}

} // namespace dos
