#include "tindral/words/frequency.h"

#include <array>
#include <cmath>
#include <fstream>
#include <utility>

namespace tindral {

namespace {

// Longer words are in no table; asking for one is asking for a word it lacks.
constexpr std::size_t longest_word = 64;

// A line's word and count, its line end aside; a line that is not "WORD COUNT" counts 0.
struct line_view {
    std::string_view word;
    std::string_view count;
};

line_view split(std::string_view line) {
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) return {line, {}};
    return {line.substr(0, blank), line.substr(blank + 1)};
}

std::uint32_t number(std::string_view digits) {
    std::uint64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        if (n > UINT32_MAX) return 0;
    }
    return static_cast<std::uint32_t>(n);
}

} // namespace

double per_million(std::uint32_t count) {
    return count * 1e6 / norm_corpus_words;
}

double zipf_of(std::uint32_t count) {
    return std::log10((count + 1.0) * 1e9 / (norm_corpus_words + norm_word_types));
}

std::uint32_t frequency_table::count(std::string_view word) const {
    if (word.empty() || word.size() > longest_word) return 0;
    std::array<char, longest_word> lower{};
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view key(lower.data(), word.size());
    const std::string_view text = text_;
    // Every line that starts in [lo, hi) may be the word's; lo is always a line's start.
    std::size_t lo = 0, hi = text.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        // The line that holds mid: from the end of the line before it.
        const auto before = mid == 0 ? std::string_view::npos : text.rfind('\n', mid - 1);
        const std::size_t start = before == std::string_view::npos || before < lo ? lo : before + 1;
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const line_view line = split(text.substr(start, end - start));
        if (line.word == key) return number(line.count);
        if (line.word < key)
            lo = end + 1;
        else
            hi = start;
    }
    return 0;
}

std::optional<frequency_table> read_frequency_table(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) return std::nullopt;
    return frequency_table(std::move(text));
}

} // namespace tindral
