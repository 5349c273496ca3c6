#include "query/measures.h"

#include <cstdio>
#include <string_view>

namespace query {

namespace {

constexpr const char* names[] = {"freq", "zipf", "letters", "phonemes", "syllables"};

std::string_view word_of(const tindral::word_data& words, int n) {
    const std::string_view w = words.word_table[static_cast<std::size_t>(n)].col_a;
    const auto end = w.find_last_not_of(' ');
    return w.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

} // namespace

const char* measure_name(measure m) {
    return names[static_cast<int>(m)];
}

std::optional<measure> measure_named(std::string_view name) {
    for (measure m : every_measure)
        if (name == measure_name(m)) return m;
    return std::nullopt;
}

std::optional<double> word_measures::value(measure m) const {
    switch (m) {
    case measure::freq:
        return freq;
    case measure::zipf:
        return zipf;
    case measure::letters:
        return letters;
    case measure::phonemes:
        if (phonemes) return *phonemes;
        return std::nullopt;
    case measure::syllables:
        if (syllables) return *syllables;
        return std::nullopt;
    }
    return std::nullopt;
}

void measure_source::read_tables() {
    if (read_) return;
    read_ = true;
    frequency_ = tindral::read_frequency_table(frequency_path_);
    phonemes_ = tindral::read_phoneme_table(phoneme_path_);
    cache_.resize(static_cast<std::size_t>(words_.word_count) + 1);
}

bool measure_source::known(measure m) {
    read_tables();
    if (m == measure::letters) return true;
    return m == measure::freq || m == measure::zipf ? frequency_.has_value()
                                                    : phonemes_.has_value();
}

const std::string& measure_source::table_of(measure m) const {
    return m == measure::phonemes || m == measure::syllables ? phoneme_path_ : frequency_path_;
}

const word_measures& measure_source::of(int number) {
    read_tables();
    auto& cached = cache_[static_cast<std::size_t>(number)];
    if (cached) return *cached;
    const std::string_view word = word_of(words_, number);
    word_measures m;
    m.letters = static_cast<int>(word.size());
    if (frequency_) {
        const std::uint32_t count = frequency_->count(word);
        m.freq = tindral::per_million(count);
        m.zipf = tindral::zipf_of(count);
    }
    if (phonemes_) {
        if (const auto length = phonemes_->of(word)) {
            m.phonemes = length->phonemes;
            m.syllables = length->syllables;
        }
    }
    cached = m;
    return *cached;
}

std::vector<std::string> measure_source::fields(int number) {
    const word_measures& m = of(number);
    std::vector<std::string> out;
    for (measure each : every_measure) {
        const bool from_norm = each == measure::freq || each == measure::zipf;
        const auto v = m.value(each);
        out.push_back(v && (!from_norm || frequency_) ? measure_text(each, *v) : std::string());
    }
    return out;
}

std::string measure_text(measure m, double value) {
    char buf[32];
    if (m == measure::freq || m == measure::zipf)
        std::snprintf(buf, sizeof buf, "%.3f", value);
    else
        std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
}

} // namespace query
