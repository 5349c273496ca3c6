#pragma once
// How common a word is, by the word counts of a frequency norm of spoken English: the table
// FREQUENCY.TXT, one line a word, "WORD COUNT", in byte order of the lower-case words (see
// word_lines.h): a lookup costs a few dozen byte comparisons, and the table is taken as it
// is read, without a pass over it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tindral {

inline constexpr const char* frequency_table_name = "FREQUENCY.TXT";

// The norm's corpus: its number of word tokens and of distinct words (types).
inline constexpr double norm_corpus_words = 51'000'000;
inline constexpr double norm_word_types = 74'286;

// Count per million words of the corpus.
double per_million(std::uint32_t count);
// The Zipf scale: log10 of the count per billion words, with one added to every count and
// the types added to the corpus (Laplace smoothing), so that a word the norm lacks has a
// finite value: log10((count + 1) * 1e9 / (corpus words + types)).
double zipf_of(std::uint32_t count);

class frequency_table {
  public:
    frequency_table() = default; // no words: every count is 0
    // text: the bytes of the table.
    explicit frequency_table(std::string text) : text_(std::move(text)) {}

    // The count of word (ASCII letters in any case), 0 where the table lacks it.
    std::uint32_t count(std::string_view word) const;
    double freq(std::string_view word) const { return per_million(count(word)); }
    double zipf(std::string_view word) const { return zipf_of(count(word)); }
    bool empty() const { return text_.empty(); }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// The table at path (a host path), or nothing where it cannot be opened or read.
std::optional<frequency_table> read_frequency_table(const std::string& path);

} // namespace tindral
