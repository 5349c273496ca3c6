#pragma once
// Numbers drawn uniformly from a range, by a method of our own over the engine's output, so
// that a seed draws the same numbers with every compiler and standard library: the engine's
// outputs are fixed by the C++ standard, the results of std::uniform_int_distribution are not.
#include <cstdint>
#include <random>

namespace tindral {

// The high and the low 64 bits of a * b.
struct wide_product {
    std::uint64_t high, low;
};
constexpr wide_product multiply_wide(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a_lo = a & 0xffffffffu, a_hi = a >> 32;
    const std::uint64_t b_lo = b & 0xffffffffu, b_hi = b >> 32;
    const std::uint64_t lo_lo = a_lo * b_lo, hi_lo = a_hi * b_lo;
    const std::uint64_t cross = (lo_lo >> 32) + (hi_lo & 0xffffffffu) + a_lo * b_hi;
    return {a_hi * b_hi + (hi_lo >> 32) + (cross >> 32), (cross << 32) | (lo_lo & 0xffffffffu)};
}

// A number from low to high (low <= high), uniformly: multiply-shift with rejection
// (D. Lemire, "Fast Random Integer Generation in an Interval", ACM TOMACS 29(1), 2019). An
// output x of the engine times the range's size s, 128 bits wide, has its high word in
// 0 .. s - 1; the low word tells the few x that would make some results likelier than
// others (low < 2^64 mod s), and those are drawn again. Mostly one output a number, and
// a division only when the low word is below s. For std::mt19937_64 this is what
// libstdc++'s std::uniform_int_distribution returns, so seeds of earlier builds on such
// systems keep their sets.
inline int uniform_in(std::mt19937_64& rng, int low, int high) {
    const auto size = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    wide_product p = multiply_wide(rng(), size);
    if (p.low < size) {
        const std::uint64_t threshold = (0 - size) % size; // 2^64 mod size
        while (p.low < threshold) p = multiply_wide(rng(), size);
    }
    return static_cast<int>(low + static_cast<std::int64_t>(p.high));
}

} // namespace tindral
