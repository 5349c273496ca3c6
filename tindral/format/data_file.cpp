#include "tindral/format/data_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tindral::format {

std::size_t lines_guess(std::string_view text) {
    const std::string_view probe = text.substr(0, 4096);
    if (probe.empty()) return 0;
    const auto lines = static_cast<std::size_t>(std::count(probe.begin(), probe.end(), '\n'));
    return (lines + 1) * (text.size() / probe.size() + 1);
}

text_lines split_lines(std::string_view bytes) {
    text_lines out;
    std::size_t end = bytes.find(ctrl_z);
    out.tail_at = end == std::string_view::npos ? bytes.size() : end;
    const std::string_view text = bytes.substr(0, out.tail_at);
    // Room for twice the lines guessed, so that a list of short lines is not moved as it
    // grows: room not used is never touched.
    out.lines.reserve(2 * lines_guess(text));
    bool first_end = true;
    for_each_line(text, [&](std::string_view line, line_end ending) {
        if (first_end && ending != line_end::none) {
            out.crlf = ending == line_end::crlf;
            first_end = false;
        }
        out.lines.push_back(line);
    });
    return out;
}

void assign_field(std::string& out, std::string_view line, field f) {
    const column c = column_of(f);
    out.assign(line.substr(std::min(c.from, line.size()), c.width));
    out.resize(c.width, ' ');
}

std::string field_of(std::string_view line, field f) {
    std::string out;
    assign_field(out, line, f);
    return out;
}

std::string data_line(std::string_view word, std::string_view asson, std::string_view rime,
                      std::string_view suffix) {
    std::string out;
    out.reserve(line_width);
    const std::string_view parts[] = {word, asson, rime, suffix};
    const field fields[] = {field::word, field::asson, field::rime, field::suffix};
    for (int i = 0; i < 4; ++i) {
        const std::size_t w = column_of(fields[i]).width;
        out += parts[i].substr(0, w);
        out.resize(out.size() + w - std::min(w, parts[i].size()), ' ');
    }
    return out;
}

namespace {

const char* const columns_hint =
    "the columns are fixed: word 1-12, assonance 13-16, rime 17-22, suffix 23-25";

const char* column_name(field f) {
    switch (f) {
    case field::asson:
        return "assonance (columns 13-16)";
    case field::rime:
        return "rime (columns 17-22)";
    case field::suffix:
        return "suffix (columns 23-25)";
    default:
        return "word (columns 1-12)";
    }
}

// Eight bytes at a time: each function gives, for every byte of x, its high bit set where the
// byte is of the kind asked for and clear elsewhere, exactly (no carry crosses a byte).
constexpr std::uint64_t ones = 0x0101010101010101ull, highs = ones * 0x80, lows = ~highs;

constexpr std::uint64_t nonzero_bytes(std::uint64_t x) {
    return (((x & lows) + lows) | x) & highs;
}
// A byte other than a blank.
constexpr std::uint64_t text_bytes(std::uint64_t x) {
    return nonzero_bytes(x ^ (ones * ' '));
}
// Below 32 or 127: a control character.
constexpr std::uint64_t control_bytes(std::uint64_t x) {
    const std::uint64_t below_32 = ~((x & lows) + ones * (0x80 - 32)) & ~x & highs;
    return below_32 | (~nonzero_bytes(x ^ (ones * 127)) & highs);
}
// A-Z, a-z, or any byte from 128 on.
constexpr std::uint64_t letter_bytes(std::uint64_t x) {
    const std::uint64_t lower = (x & lows) | (ones * 0x20);
    const std::uint64_t from_a = (lower + ones * (0x80 - 'a')) & highs;
    const std::uint64_t past_z = (lower + ones * (0x80 - 'z' - 1)) & highs;
    return (from_a & ~past_z) | (x & highs);
}
// The high bits of the eight bytes as the low eight bits, byte i in bit i.
constexpr std::uint32_t byte_bits(std::uint64_t high_bits) {
    return static_cast<std::uint32_t>(((high_bits >> 7) * 0x0102040810204080ull) >> 56);
}

// Bit masks over the first 25 columns, column i in bit i.
constexpr std::uint32_t columns_of(field f) {
    const column c = column_of(f);
    return ((1u << c.width) - 1) << c.from;
}
// The columns whose next column is of the same field.
constexpr std::uint32_t next_in_field(field f) {
    return (columns_of(f) >> 1) & columns_of(f);
}
constexpr std::uint32_t same_field_next = next_in_field(field::word) | next_in_field(field::asson) |
                                          next_in_field(field::rime) | next_in_field(field::suffix);

} // namespace

std::optional<std::string> line_fault(std::string_view line) {
    // The first 25 columns, padded with blanks (which mark nothing below), eight at a time:
    // which columns hold a character that is not a blank, which a letter, and whether any
    // holds a control character.
    char cols[32];
    const std::size_t n = std::min(line.size(), line_width);
    std::memset(cols, ' ', sizeof cols);
    std::memcpy(cols, line.data(), n);
    std::uint32_t text = 0, letters = 0;
    std::uint64_t control = 0;
    for (int w = 0; w < 4; ++w) {
        std::uint64_t x;
        std::memcpy(&x, cols + 8 * w, 8);
        if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
        text |= byte_bits(text_bytes(x)) << (8 * w);
        letters |= byte_bits(letter_bytes(x)) << (8 * w);
        control |= control_bytes(x);
    }
    bool beyond = false;
    for (std::size_t i = n; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        control |= c < 32 || c == 127;
        beyond |= c != ' ';
    }
    if (control) {
        for (char ch : line) {
            const auto c = static_cast<unsigned char>(ch);
            if (c >= 32 && c != 127) continue;
            if (c == '\t') return std::string("a tab: ") + columns_hint + "; use blanks";
            if (c == '\r')
                return std::string("a CR inside the line: end each line with CR LF or LF only");
            return "a control character (code " + std::to_string(c) +
                   "): remove it; a line holds only printable characters";
        }
    }
    if (!text && !beyond) return std::string("a blank line: every line is a word; remove it");
    if (beyond) return std::string("text beyond column 25: ") + columns_hint;
    if (!(letters & columns_of(field::word)))
        return std::string("no letter in the word (columns 1-12): ") + columns_hint;
    // A blank with a character that is not one after it in its field: at the field's start
    // or inside it (the blanks that pad a field to its width come last).
    const std::uint32_t inside = ~text & (text >> 1) & same_field_next;
    if (inside & columns_of(field::word))
        return std::string("a blank before or inside the word (columns 1-12): one word a line; ") +
               columns_hint;
    for (field f : {field::asson, field::rime, field::suffix}) {
        if (inside & columns_of(f))
            return std::string("a blank at the start or inside the ") + column_name(f) +
                   ": a key starts in the column's first place and holds no blank; " + columns_hint;
    }
    return std::nullopt;
}

} // namespace tindral::format
