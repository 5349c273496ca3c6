#pragma once
// The measures of a word that experiments match on: how common it is (freq, per million
// words, and zipf, from the frequency norm's table), its letters, and where the table of
// lengths in sounds holds it, its phonemes and syllables. Each word is looked up once: the
// words of a whole pool in one pass over the table's file, a block at a time, a word on its
// own by halving the table, read whole the first time.
#include "tindral/words/frequency.h"
#include "tindral/words/phonemes.h"
#include "tindral/words/word_database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace query {

enum class measure { freq, zipf, letters, phonemes, syllables };
inline constexpr measure every_measure[] = {measure::freq, measure::zipf, measure::letters,
                                            measure::phonemes, measure::syllables};

const char* measure_name(measure m);
std::optional<measure> measure_named(std::string_view name);

class measure_source {
  public:
    // The tables' host paths; a table that cannot be read leaves its measures unknown.
    measure_source(const tindral::word_data& words, std::string frequency_path,
                   std::string phoneme_path)
        : words_(words), frequency_path_(std::move(frequency_path)),
          phoneme_path_(std::move(phoneme_path)) {}

    // The value of m for word number, or nothing where it is not known.
    std::optional<double> value(int number, measure m);
    // Looks the words of numbers up in the table of m in one pass, ahead of value().
    void look_up(const std::vector<int>& numbers, measure m);
    // Whether the table that m comes from could be read (letters always can).
    bool known(measure m);
    // The path of the table that m comes from.
    const std::string& table_of(measure m) const;

    // The measures of a word as the fields of a row, in the order of every_measure: numbers
    // as text, an unknown one empty.
    std::vector<std::string> fields(int number);

  private:
    static bool from_norm(measure m) { return m == measure::freq || m == measure::zipf; }
    std::string_view word_of(int number) const;
    // Whether the table of the norm (or of the lengths) opens, once.
    void open_table(bool norm);
    // A word by halving the table, which is read whole for it the first time.
    void look_up_one(int number, bool norm);

    const tindral::word_data& words_;
    std::string frequency_path_, phoneme_path_;
    bool norm_opened_ = false, lengths_opened_ = false;
    bool norm_readable_ = false, lengths_readable_ = false;
    std::optional<tindral::frequency_table> frequency_;
    std::optional<tindral::phoneme_table> phonemes_;
    // By word number: the count (-1 not yet looked up), the phonemes and syllables (-1 not
    // yet looked up, -2 unknown).
    std::vector<std::int32_t> counts_;
    std::vector<std::int16_t> phoneme_counts_, syllable_counts_;
};

// A measure's value as a field: freq and zipf with 3 decimals, the counts whole.
std::string measure_text(measure m, double value);

} // namespace query
