#include "tindral/words/word_lines.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace tindral {

std::optional<std::string_view> find_word_line(std::string_view text, std::string_view word) {
    if (word.empty() || word.size() > longest_table_word) return std::nullopt;
    std::array<char, longest_table_word> lower{};
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view key(lower.data(), word.size());
    // Every line that starts in [lo, hi) may be the word's; lo is always a line's start.
    std::size_t lo = 0, hi = text.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        // The line that holds mid: from the end of the line before it.
        const auto before = mid == 0 ? std::string_view::npos : text.rfind('\n', mid - 1);
        const std::size_t start = before == std::string_view::npos || before < lo ? lo : before + 1;
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const auto blank = line.find(' ');
        const std::string_view w = line.substr(0, blank);
        if (w == key) {
            if (blank == std::string_view::npos) return std::string_view();
            return line.substr(blank + 1);
        }
        if (w < key)
            lo = end + 1;
        else
            hi = start;
    }
    return std::nullopt;
}

namespace {

// The start of the first line that starts at from or after it, or end.
const char* line_after(const char* from, const char* begin, const char* end) {
    if (from <= begin) return begin;
    const auto* nl = static_cast<const char*>(
        std::memchr(from - 1, '\n', static_cast<std::size_t>(end - (from - 1))));
    return nl ? nl + 1 : end;
}

// The order of the word of the line at line against key, by bytes, one at a time.
int word_order_bytes(const char* line, const char* end, std::string_view key) {
    for (std::size_t k = 0;; ++k, ++line) {
        const bool word_ends = line == end || *line == ' ' || *line == '\n';
        if (word_ends) return k == key.size() ? 0 : -1;
        if (k == key.size()) return 1;
        const auto a = static_cast<unsigned char>(*line);
        const auto b = static_cast<unsigned char>(key[k]);
        if (a != b) return a < b ? -1 : 1;
    }
}

// A key to compare lines with, its first 8 bytes also as a number, most significant first,
// padded with zero bytes.
struct sort_key {
    explicit sort_key(std::string_view k) : text(k) {
        for (std::size_t b = 0; b < 8; ++b)
            head = head << 8 | (b < k.size() ? static_cast<unsigned char>(k[b]) : 0U);
    }
    std::string_view text;
    std::uint64_t head = 0;
};

// The order of the word of the line at line against key, as word_order_bytes, but where 8
// bytes of the line lie ahead, their word as a number against the key's head.
int word_order(const char* line, const char* end, const sort_key& key) {
    if constexpr (std::endian::native == std::endian::little) {
        if (end - line >= 8) {
            std::uint64_t bytes = 0;
            std::memcpy(&bytes, line, 8); // the line's first byte lowest
            constexpr std::uint64_t ones = 0x0101010101010101U, highs = ones << 7;
            const auto zero_bytes = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
            // The lowest byte flagged is exactly the word's end (a flag above it may be false).
            const std::uint64_t ends =
                zero_bytes(bytes ^ (ones * ' ')) | zero_bytes(bytes ^ (ones * '\n'));
            if (ends != 0) {
                const auto length = static_cast<std::size_t>(std::countr_zero(ends) / 8);
                const std::uint64_t word =
                    __builtin_bswap64(length == 0 ? 0 : bytes & (~0ULL >> (64 - 8 * length)));
                if (word != key.head) return word < key.head ? -1 : 1;
                // Alike to their ends, zero bytes of the key included.
                if (key.text.size() == length) return 0;
                return key.text.size() > length ? -1 : 1;
            }
            const std::uint64_t word = __builtin_bswap64(bytes);
            if (word != key.head) return word < key.head ? -1 : 1;
        }
    }
    return word_order_bytes(line, end, key.text);
}

// The first line of [at, end) whose word is not before key, or end: by steps that double
// from at, then by halving, so that a key a few lines on costs a few comparisons.
const char* first_not_before(const char* at, const char* end, const sort_key& key) {
    if (at >= end || word_order(at, end, key) >= 0) return at;
    // at's word is before key; every line from hi on is not.
    const char* lo = at;
    const char* hi = end;
    for (std::size_t step = 32;; step *= 2) {
        if (static_cast<std::size_t>(end - lo) <= step) break;
        const char* probe = line_after(lo + step, at, end);
        if (probe >= end) break;
        if (word_order(probe, end, key) >= 0) {
            hi = probe;
            break;
        }
        lo = probe;
    }
    // lo's word is before key, hi is end or a line not before it.
    for (;;) {
        const char* next = line_after(lo + 1, at, end);
        if (next >= hi) return hi;
        const char* mid = line_after(lo + (hi - lo) / 2, at, end);
        if (mid >= hi || mid == lo) mid = next;
        if (word_order(mid, end, key) >= 0)
            hi = mid;
        else
            lo = mid;
    }
}

// Decides the keys from keys[i] on against the whole lines of text; stops at the first key
// that lies beyond text's last line, unless text is the last of the table. Returns the index
// of the first key not decided.
std::size_t merge_lines(std::string_view text, const std::vector<std::string_view>& keys,
                        std::size_t i, const line_found& found, bool last) {
    const char* at = text.data(); // a line's start; every line before it is before the keys
    const char* const end = text.data() + text.size();
    for (; i < keys.size(); ++i) {
        const sort_key key(keys[i]);
        at = first_not_before(at, end, key);
        if (at >= end) {
            if (!last) return i;
            found(i, std::nullopt);
            continue;
        }
        if (word_order(at, end, key) != 0) {
            found(i, std::nullopt);
            continue;
        }
        const char* f = at + keys[i].size();
        const auto* line_end =
            static_cast<const char*>(std::memchr(f, '\n', static_cast<std::size_t>(end - f)));
        if (!line_end) line_end = end;
        found(i, f < line_end ? std::string_view(f + 1, static_cast<std::size_t>(line_end - f - 1))
                              : std::string_view());
    }
    return i;
}

} // namespace

void find_sorted_lines(std::string_view text, const std::vector<std::string_view>& keys,
                       const line_found& found) {
    merge_lines(text, keys, 0, found, true);
}

bool find_sorted_lines_in_file(const std::string& path, const std::vector<std::string_view>& keys,
                               const line_found& found) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    constexpr std::size_t block = 1 << 14;
    std::vector<char> chunk(block);
    std::string carried; // the start of a line that the last block cut
    std::size_t i = 0;
    while (i < keys.size()) {
        in.read(chunk.data(), block);
        const auto n = static_cast<std::size_t>(in.gcount());
        if (n == 0) break;
        const std::string_view read(chunk.data(), n);
        const auto last = read.rfind('\n');
        if (last == std::string_view::npos) {
            carried.append(read);
            continue;
        }
        std::string_view lines = read.substr(0, last + 1);
        if (!carried.empty()) {
            // The line that the last block cut, made whole, then the rest in place.
            const auto first_end = lines.find('\n') + 1;
            carried.append(lines.substr(0, first_end));
            i = merge_lines(carried, keys, i, found, false);
            lines.remove_prefix(first_end);
        }
        i = merge_lines(lines, keys, i, found, false);
        carried.assign(read.substr(last + 1));
    }
    if (in.bad()) return false;
    // The last line, without its line end, and the keys beyond every line.
    merge_lines(carried, keys, i, found, true);
    return true;
}

std::optional<std::uint32_t> table_number(std::string_view digits, std::uint32_t limit) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        if (n > limit) return std::nullopt;
    }
    return static_cast<std::uint32_t>(n);
}

std::optional<std::string> read_table_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) return std::nullopt;
    return text;
}

} // namespace tindral
