#pragma once
// The packed index key of a field read straight from a line that holds every field whole,
// with the field known when compiled: what the index builder and the set check compute
// for every line, so it is inlined where they loop.
#include "tindral/format/data_file.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tindral::format {

inline constexpr std::size_t key_width = 6;

// The index key of the field of width W at column from, in a line that holds the whole
// field and at least 8 bytes from it: the 8 bytes are read at once, A-Z lower-cased in
// each byte without a carry into the next, and the bytes past the key's width blanks.
template <std::size_t from, std::size_t W> inline std::uint64_t packed_whole(const char* line) {
    static_assert(W <= key_width);
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = ones * 0x80, lows = ~highs;
    std::uint64_t x;
    std::memcpy(&x, line + from, 8);
    if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
    // Byte i of the field in bits 63-8i..56-8i; keep the first W, then blanks to 6.
    constexpr std::uint64_t kept = ~std::uint64_t(0) << (64 - 8 * W);
    x = (x & kept) | ((ones * ' ') & ~kept);
    const std::uint64_t low7 = x & lows;
    const std::uint64_t upper =
        ((low7 + ones * (0x80 - 'A')) & ~(low7 + ones * (0x80 - 'Z' - 1)) & ~x & highs);
    x |= upper >> 2; // 0x80 >> 2 is the 0x20 that lower-cases a letter
    return x >> 16;  // the first 6 bytes
}

// The same for a field whose 8 bytes would run past the 25 columns.
template <std::size_t from, std::size_t W> inline std::uint64_t packed_short(const char* line) {
    std::uint64_t k = 0;
    for (std::size_t i = 0; i < key_width; ++i) {
        const auto b = i < W ? static_cast<unsigned char>(line[from + i]) : ' ';
        k = k << 8 | (b + (static_cast<unsigned>(b - 'A') < 26 ? 32u : 0u));
    }
    return k;
}

static_assert(column_of(field::word).from == 0 && column_of(field::asson).from == 12 &&
              column_of(field::asson).width == 4 && column_of(field::rime).from == 16 &&
              column_of(field::rime).width == 6 && column_of(field::suffix).from == 22 &&
              column_of(field::suffix).width == 3 && line_width == 25);

// The key of field f in a line that holds every field whole.
template <field f> inline std::uint64_t whole_line_key(const char* line) {
    if constexpr (f == field::word) return packed_whole<0, 6>(line);
    if constexpr (f == field::asson) return packed_whole<12, 4>(line);
    if constexpr (f == field::rime) return packed_whole<16, 6>(line);
    return packed_short<22, 3>(line);
}

// fn(std::integral_constant<field, f>()) for the f given when run, so that fn has it as a
// constant.
template <class F> decltype(auto) with_field(field f, F&& fn) {
    switch (f) {
    case field::word:
        return fn(std::integral_constant<field, field::word>());
    case field::asson:
        return fn(std::integral_constant<field, field::asson>());
    case field::rime:
        return fn(std::integral_constant<field, field::rime>());
    default:
        return fn(std::integral_constant<field, field::suffix>());
    }
}

} // namespace tindral::format
