/*
 * Searches the table's text afresh for each count, then scales that count per million words or to
 * Zipf.
 */
#include "tindral/words/frequency.h"

#include "tindral/words/word_lines.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace tindral {

double per_million(std::uint32_t count) {
    return count * 1e6 / norm_corpus_words;
}

double zipf_of(std::uint32_t count) {
    // A count of 0 gives log10(1e9 / 51,074,286), about 1.29.
    return std::log10((count + 1.0) * 1e9 / (norm_corpus_words + norm_word_types));
}

std::uint32_t frequency_table::count(std::string_view word) const {
    const auto fields = find_word_line(text_, word);
    if (!fields) return 0;
    // A line that is not "WORD COUNT" counts 0.
    return table_number(*fields, UINT32_MAX).value_or(0);
}

std::optional<frequency_table> read_frequency_table(const std::string& path) {
    auto text = read_table_text(path);
    if (!text) return std::nullopt;
    // Moves the text in, so a large table is not copied.
    return frequency_table(std::move(*text));
}

} // namespace tindral
