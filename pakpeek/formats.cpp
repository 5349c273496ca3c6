#include "pakpeek/formats.h"

#include "pakpeek/report.h"
#include "platform/dos_names.h"

namespace pakpeek {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// The length of the valid UTF-8 sequence at the start of text, 0 when it holds none there
// (overlong forms, surrogates and code points above U+10FFFF are not valid).
std::size_t utf8_length(std::string_view text) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = b(0);
    std::size_t n = 0;
    unsigned lo = 0x80, hi = 0xbf; // the range of the second byte
    if (c < 0x80) return 1;
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        if (c == 0xe0) lo = 0xa0;
        if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0) lo = 0x90;
        if (c == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    if (text.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xbf) return 0;
    return n;
}

std::string_view verdict_word(verdict v) {
    switch (v) {
    case verdict::lzexe:
        return "lzexe";
    case verdict::regular:
        return "regular";
    case verdict::unreadable:
        break;
    }
    return "unreadable";
}

} // namespace

std::string_view lzexe_version(std::string_view header) {
    const std::string_view tag = header.size() >= 0x20 ? header.substr(0x1c, 4) : "";
    if (tag == "LZ09") return "0.90";
    if (tag == "LZ91") return "0.91";
    return "unknown";
}

std::string tsv_field(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto c = static_cast<unsigned char>(bytes.front());
        const std::size_t n = utf8_length(bytes);
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (n == 0 || c < 32 || c == 127) {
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
        const std::size_t n = utf8_length(bytes);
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

std::string found_line(output_format format, const found_report& found) {
    const verdict v = found.v;
    const std::string_view header = found.header;
    if (format == output_format::text) return report_line(found.joined_name, v) + "\r\n";
    // DOS names are code page 437 text; the reports for other programs are UTF-8.
    const std::string dos_name = dos::dos_text_to_host(found.dos_name);
    const bool packed = v == verdict::lzexe;
    std::string line;
    if (format == output_format::tsv) {
        line = tsv_field(found.host_path);
        line += '\t';
        line += tsv_field(dos_name);
        line += '\t';
        line += verdict_word(v);
        line += '\t';
        line += packed ? lzexe_version(header) : "-";
    } else {
        line = "{\"path\":";
        line += json_string(found.host_path);
        line += ",\"dos_name\":";
        line += json_string(dos_name);
        line += ",\"verdict\":\"";
        line += verdict_word(v);
        line += "\",\"version\":";
        if (packed) {
            line += '"';
            line += lzexe_version(header);
            line += '"';
        } else {
            line += "null";
        }
        line += '}';
    }
    return line + '\n';
}

} // namespace pakpeek
