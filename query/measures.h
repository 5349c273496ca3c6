#pragma once
// The measures of a word that experiments match on: how common it is (freq, per million
// words, and zipf, from the frequency norm's table), its letters, and where the table of
// lengths in sounds holds it, its phonemes and syllables. The tables are read when a
// measure is first asked for, and each word's measures once.
#include "tindral/words/database.h"
#include "tindral/words/frequency.h"
#include "tindral/words/phonemes.h"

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

struct word_measures {
    double freq = 0, zipf = 0;
    int letters = 0;
    std::optional<int> phonemes, syllables;
    // The value of m, or nothing where it is not known.
    std::optional<double> value(measure m) const;
};

class measure_source {
  public:
    // The tables' host paths; a table that cannot be read leaves its measures unknown.
    measure_source(const tindral::word_data& words, std::string frequency_path,
                   std::string phoneme_path)
        : words_(words), frequency_path_(std::move(frequency_path)),
          phoneme_path_(std::move(phoneme_path)) {}

    const word_measures& of(int number);
    // Whether the table that m comes from could be read (letters always can).
    bool known(measure m);
    // The path of the table that m comes from.
    const std::string& table_of(measure m) const;

    // The measures of a word as the fields of a row, in the order of every_measure: numbers
    // as text, an unknown one empty.
    std::vector<std::string> fields(int number);

  private:
    void read_tables();

    const tindral::word_data& words_;
    std::string frequency_path_, phoneme_path_;
    bool read_ = false;
    std::optional<tindral::frequency_table> frequency_;
    std::optional<tindral::phoneme_table> phonemes_;
    std::vector<std::optional<word_measures>> cache_;
};

// A measure's value as a field: freq and zipf with 3 decimals, the counts whole.
std::string measure_text(measure m, double value);

} // namespace query
