#pragma once
// Keys from how a word is said: the pronunciation table (PRONOUNCE.TXT) gives, for every
// one-syllable word of the pronouncing dictionary, its assonance, rime and suffix in the
// respelling of data/README.md. A second keying beside the spelling rules.
#include "tindral/rhymes/word_keys.h"
#include "tindral/rhymes/word_set.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rhymes {

inline constexpr const char* pronunciation_table_name = "PRONOUNCE.TXT";

class pronunciation_table {
  public:
    // The table from its text: one line a rime, "RIME ASSONANCE SUFFIX WORD...", the zero
    // suffix written "-", fields parted by single blanks. Nothing, with the 1-based line
    // and what is wrong in why, for a text not of that form.
    static std::optional<pronunciation_table> parse(std::string text, std::string& why);
    // The same for the words wanted only: the others are checked for their form but not
    // kept, and a word repeated is found only among those wanted. The table looks the
    // words up in wanted, which must outlive it.
    static std::optional<pronunciation_table> parse(std::string text, std::string& why,
                                                    const word_set& wanted);

    // The keys of a word (lower case); a word not in the table is unknown, to be left out.
    // The keys are views into the table.
    keyed keys(std::string_view word) const;
    // How many words it knows.
    std::size_t size() const { return known_; }

  private:
    static std::optional<pronunciation_table> parse(std::string text, std::string& why,
                                                    const word_set* wanted);
    // Takes the words of a line whose keys are rime number rime; false, with why, for a
    // word that is none or is there again.
    bool take_words(std::string_view words, std::size_t line_no, std::uint32_t rime,
                    std::string& why);
    static constexpr std::uint32_t no_rime = static_cast<std::uint32_t>(-1);
    // The words it looks up: those wanted, or all of the text's, in a set of its own.
    const word_set& words() const { return wanted_ ? *wanted_ : own_; }

    // The keys of each line, where they stand in text_: the rime from at, the assonance
    // after it and a blank, the suffix after that and a blank (its size 0 for "-").
    struct line_keys {
        std::uint32_t at;
        std::uint8_t rime, asson, suffix;
    };
    std::vector<line_keys> rimes_;
    word_keys keys_of(const line_keys& k) const {
        const std::string_view t(text_);
        return {t.substr(k.at + k.rime + 1, k.asson), t.substr(k.at, k.rime),
                t.substr(k.at + k.rime + 1 + k.asson + 1, k.suffix)};
    }
    std::string text_;
    const word_set* wanted_ = nullptr;
    word_set own_;
    // The line of each word by its number in words(); no_rime for a word of no line.
    std::vector<std::uint32_t> rime_of_;
    std::size_t known_ = 0;
};

// Where the program looks for the table, in order: the data folder of the installation
// whose bin folder holds the program (PREFIX/share/tindral), then the program's own
// folder (the build folder).
std::vector<std::string> pronunciation_table_places(const std::string& program_dir);

} // namespace rhymes
