#pragma once
// How long a word is in sounds, by the table PHONEMES.TXT beside the database: one line a
// word, "WORD PHONEMES SYLLABLES", in byte order of the lower-case words (see
// word_lines.h), from the pronouncing dictionary.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tindral {

inline constexpr const char* phoneme_table_name = "PHONEMES.TXT";

struct sound_length {
    int phonemes = 0;
    int syllables = 0;
};

class phoneme_table {
  public:
    phoneme_table() = default; // no words
    explicit phoneme_table(std::string text) : text_(std::move(text)) {}

    // The word's length (ASCII letters in any case), or nothing where the table lacks it.
    std::optional<sound_length> of(std::string_view word) const;
    const std::string& text() const { return text_; }

    // The length that a line's FIELDS give, "PHONEMES SYLLABLES", or nothing for another text.
    static std::optional<sound_length> parse(std::string_view fields);

  private:
    std::string text_;
};

// The table at path (a host path), or nothing where it cannot be opened or read.
std::optional<phoneme_table> read_phoneme_table(const std::string& path);

} // namespace tindral
