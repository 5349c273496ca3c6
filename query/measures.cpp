/*
 * Finds the measures of words by number, counting letters from the word itself and taking the rest
 * from two table files. Results are kept in arrays with a slot for each word, where -1 means not
 * yet looked up. look_up fills many slots in one sorted pass over a file, while value reads a slot
 * and falls back on look_up_one if it is still unset. Both call known first, because that is what
 * sizes the arrays.
 */
#include "query/measures.h"

#include "tindral/words/word_lines.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <string_view>

namespace query {

namespace {

// Indexed by the enumerator's value, so the order here must follow that of measure.
constexpr const char* names[] = {"freq", "zipf", "letters", "phonemes", "syllables"};

} // namespace

const char* measure_name(measure m) {
    return names[static_cast<int>(m)];
}

std::optional<measure> measure_named(std::string_view name) {
    for (measure m : every_measure)
        if (name == measure_name(m)) return m;
    return std::nullopt;
}

// Strips the trailing blanks, which would otherwise count as letters and spoil the table lookups.
// The result is a view, not a copy.
std::string_view measure_source::word_of(int number) const {
    const std::string_view w = words_.word_table[static_cast<std::size_t>(number)].word;
    std::size_t n = w.size();
    while (n > 0 && w[n - 1] == ' ') --n;
    return w.substr(0, n);
}

// Runs once for each table, even if the file cannot be read, so readability is not tested again
// later. The extra slot lets a word number equal to word_count be used as an index.
void measure_source::open_table(bool norm) {
    const std::size_t slots = static_cast<std::size_t>(words_.word_count) + 1;
    if (norm && !norm_opened_) {
        norm_opened_ = true;
        norm_readable_ = std::ifstream(frequency_path_, std::ios::binary).good();
        counts_.assign(slots, -1);
    } else if (!norm && !lengths_opened_) {
        lengths_opened_ = true;
        lengths_readable_ = std::ifstream(phoneme_path_, std::ios::binary).good();
        phoneme_counts_.assign(slots, -1);
        syllable_counts_.assign(slots, -1);
    }
}

bool measure_source::known(measure m) {
    if (m == measure::letters) return true;
    open_table(from_norm(m));
    return from_norm(m) ? norm_readable_ : lengths_readable_;
}

void measure_source::look_up_one(int number, bool norm) {
    const auto n = static_cast<std::size_t>(number);
    const std::string_view word = word_of(number);
    if (norm) {
        if (!frequency_) frequency_ = tindral::read_frequency_table(frequency_path_);
        // Capped because the slot is signed and a negative one reads as unset: 3000000000 is
        // stored as 2147483647 rather than wrapping to -1294967296.
        counts_[n] = frequency_ ? static_cast<std::int32_t>(
                                      std::min<std::uint32_t>(frequency_->count(word), INT32_MAX))
                                : 0;
        return;
    }
    if (!phonemes_) phonemes_ = tindral::read_phoneme_table(phoneme_path_);
    const auto length = phonemes_ ? phonemes_->of(word) : std::nullopt;
    // -2 records that the word was sought and has no entry, so it is not sought again; value
    // reports it as unknown.
    phoneme_counts_[n] = static_cast<std::int16_t>(length ? length->phonemes : -2);
    syllable_counts_[n] = static_cast<std::int16_t>(length ? length->syllables : -2);
}

const std::string& measure_source::table_of(measure m) const {
    return from_norm(m) ? frequency_path_ : phoneme_path_;
}

void measure_source::look_up(const std::vector<int>& numbers, measure m) {
    if (m == measure::letters || !known(m)) return;
    const bool norm = from_norm(m);
    // The words not yet looked up, in lower case and in byte order, as the table is; a word
    // with a capital is looked up by a lower-case copy.
    std::deque<std::string> lowered; // stays where it is as it grows
    // Each vector kept under the size that malloc maps afresh for every call.
    std::vector<int> asked;
    std::vector<std::string_view> words;
    for (int n : numbers) {
        const auto at = static_cast<std::size_t>(n);
        // Phonemes and syllables are written together, so testing one array covers both. A number
        // given twice is asked twice, as no slot changes until the file pass.
        if (norm ? counts_[at] != -1 : phoneme_counts_[at] != -1) continue;
        std::string_view w = word_of(n);
        if (std::any_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
            std::string& low = lowered.emplace_back(w);
            for (char& c : low)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            w = low;
        }
        asked.push_back(n);
        words.push_back(w);
    }
    // The words' bytes as numbers, the first 8 and the next 4 (a database word has 12 at
    // most), so that a comparison calls nothing; words alike in those fall back on bytes.
    std::vector<std::uint64_t> heads(asked.size());
    std::vector<std::uint32_t> tails(asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const std::string_view w = words[i];
        for (std::size_t b = 0; b < 12; ++b) {
            // The first byte ends up highest, so comparing numbers compares bytes in order. Zeros
            // pad short words: "cat" gives 0x6361740000000000, below "cats". The unsigned cast
            // keeps bytes from 0x80 up from spilling into the others.
            const auto byte = b < w.size() ? static_cast<unsigned char>(w[b]) : 0U;
            if (b < 8)
                heads[i] = heads[i] << 8 | byte;
            else
                tails[i] = tails[i] << 8 | byte;
        }
    }
    std::vector<int> order(asked.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    const auto before = [&](int a, int b) {
        const auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
        if (heads[i] != heads[j]) return heads[i] < heads[j];
        if (tails[i] != tails[j]) return tails[i] < tails[j];
        return words[i] < words[j];
    };
    // A database lists its words in runs already in order (alphabetical in each assonance),
    // so the runs are merged rather than the whole sorted.
    std::vector<std::size_t> runs{0};
    // A run ends where a word sorts before its predecessor; equal words stay in one run. Words b d
    // a c give the bounds 0, 2, 4. With nothing asked the bounds are 0, 0 and no merge takes
    // place.
    for (std::size_t i = 1; i < order.size(); ++i)
        if (before(order[i], order[i - 1])) runs.push_back(i);
    runs.push_back(order.size());
    // Each pass merges neighbouring pairs until one run is left. Bounds 0, 3, 5, 9 are three runs:
    // the first two merge, and the even number of bounds shows that the last has no pair, so its
    // end is carried over, giving 0, 5, 9 and then 0, 9.
    while (runs.size() > 2) {
        std::vector<std::size_t> merged{0};
        for (std::size_t r = 2; r < runs.size(); r += 2) {
            std::inplace_merge(order.begin() + static_cast<std::ptrdiff_t>(runs[r - 2]),
                               order.begin() + static_cast<std::ptrdiff_t>(runs[r - 1]),
                               order.begin() + static_cast<std::ptrdiff_t>(runs[r]), before);
            merged.push_back(runs[r]);
        }
        if (runs.size() % 2 == 0) merged.push_back(runs.back());
        runs = std::move(merged);
    }
    std::vector<std::string_view> keys;
    keys.reserve(order.size());
    for (int i : order) keys.push_back(words[static_cast<std::size_t>(i)]);
    const auto found = [&](std::size_t i, std::optional<std::string_view> fields) {
        // i is a position in keys; order leads back to the position in asked, and that to the word
        // number whose slot is filled.
        const auto n = static_cast<std::size_t>(asked[static_cast<std::size_t>(order[i])]);
        if (norm) {
            counts_[n] = fields ? static_cast<std::int32_t>(
                                      tindral::table_number(*fields, INT32_MAX).value_or(0))
                                : 0;
            return;
        }
        const auto length = fields ? tindral::phoneme_table::parse(*fields) : std::nullopt;
        phoneme_counts_[n] = static_cast<std::int16_t>(length ? length->phonemes : -2);
        syllable_counts_[n] = static_cast<std::int16_t>(length ? length->syllables : -2);
    };
    // One pass over the file, through a block at a time; a word it could not decide (the
    // file went away) is looked up on its own.
    tindral::find_sorted_lines_in_file(norm ? frequency_path_ : phoneme_path_, keys, found);
}

// Where the frequency table is readable, a word absent from it counts as 0 and still gets a value.
// A word absent from the phoneme table gives none.
std::optional<double> measure_source::value(int number, measure m) {
    if (m == measure::letters) return static_cast<double>(word_of(number).size());
    if (!known(m)) return std::nullopt;
    const auto n = static_cast<std::size_t>(number);
    if (from_norm(m)) {
        if (counts_[n] < 0) look_up_one(number, true);
        const auto count = static_cast<std::uint32_t>(counts_[n]);
        return m == measure::freq ? tindral::per_million(count) : tindral::zipf_of(count);
    }
    // Compared with -1 exactly, since testing for any negative would repeat the lookup for words
    // already marked -2.
    if (phoneme_counts_[n] == -1) look_up_one(number, false);
    const std::int16_t v = (m == measure::phonemes ? phoneme_counts_ : syllable_counts_)[n];
    if (v < 0) return std::nullopt;
    return v;
}

std::vector<std::string> measure_source::fields(int number) {
    std::vector<std::string> out;
    for (measure each : every_measure) {
        const auto v = value(number, each);
        // An unknown value leaves an empty string, so each result keeps its place in the order of
        // every_measure.
        out.push_back(v ? measure_text(each, *v) : std::string());
    }
    return out;
}

std::string measure_text(measure m, double value) {
    char buf[32];
    // The two frequency measures keep three decimals, so 12.34567 becomes 12.346; the others are
    // counts and print whole.
    if (m == measure::freq || m == measure::zipf)
        std::snprintf(buf, sizeof buf, "%.3f", value);
    else
        std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
}

} // namespace query
