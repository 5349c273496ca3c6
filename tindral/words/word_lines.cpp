#include "tindral/words/word_lines.h"

#include <array>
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
