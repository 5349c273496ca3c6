/*
 * Turns the pronunciation table's text into a lookup from a word to its three keys, and answers
 * with views into that text. Both public parse calls end in the private one, where keys_of_line
 * cuts the keys off each line and take_words files the words left under the line's number. A
 * lookup goes from the word to its number in words(), from there to a line through rime_of_, and
 * to the keys' places through rimes_. The first form error ends the parse with no table.
 */
#include "tindral/rhymes/sound_keys.h"

#include <algorithm>
#include <utility>

namespace rhymes {

namespace {

// The next field of a line parted by single blanks; empty at the line's end.
std::string_view next_field(std::string_view& line) {
    // With no blank left, find gives npos, so the field is the whole rest and the line becomes
    // empty, which keys_of_line takes as a line without words.
    const std::size_t end = line.find(' ');
    std::string_view field = line.substr(0, end);
    line = end == std::string_view::npos ? std::string_view{} : line.substr(end + 1);
    return field;
}

// Below this size offsets stay under 2^26 and line numbers under 2^23, so both fit 32 bits and no
// line number can equal no_rime.
constexpr std::size_t max_text = std::size_t(1) << 26;

bool lower_letters(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < 'a' || c > 'z') return false;
    return true;
}

// The keys at the start of a line, leaving the words in line; false, with why, when they
// are not three keys of letters, the suffix "-" for none, before at least one word.
bool keys_of_line(std::string_view& line, std::size_t line_no, word_keys& k, std::string& why) {
    k.rime = next_field(line);
    k.asson = next_field(line);
    k.suffix = next_field(line);
    if (k.suffix == "-") k.suffix = {};
    if (!lower_letters(k.rime) || !lower_letters(k.asson) ||
        (!k.suffix.empty() && !lower_letters(k.suffix)) || line.empty()) {
        why = std::to_string(line_no) + ": not RIME ASSONANCE SUFFIX WORD...";
        return false;
    }
    // line_keys holds these sizes in 8 bits, where 256 would be stored as 0.
    if (k.rime.size() > 255 || k.asson.size() > 255 || k.suffix.size() > 255) {
        why = std::to_string(line_no) + ": a key longer than 255 letters";
        return false;
    }
    return true;
}

} // namespace

std::optional<pronunciation_table> pronunciation_table::parse(std::string text, std::string& why) {
    return parse(std::move(text), why, nullptr);
}

std::optional<pronunciation_table> pronunciation_table::parse(std::string text, std::string& why,
                                                              const word_set& wanted) {
    return parse(std::move(text), why, &wanted);
}

std::optional<pronunciation_table> pronunciation_table::parse(std::string text, std::string& why,
                                                              const word_set* wanted) {
    pronunciation_table t;
    // Every line is at least 8 bytes, so the lines' numbers and places fit their fields.
    if (text.size() >= max_text) {
        why = "1: a table of 64 MB or more";
        return std::nullopt;
    }
    // Moved in before any view is made: the offsets below are measured from the table's own text.
    t.text_ = std::move(text);
    std::string_view rest = t.text_;
    t.rimes_.reserve(rest.size() / 16);
    if (wanted) {
        t.wanted_ = wanted;
        // A wanted word keeps no_rime until a line brings it, so keys() reports one that never
        // came as unknown.
        t.rime_of_.assign(wanted->size(), no_rime);
    } else {
        // Room for the words of a text of about 8 bytes a word (the bundled table's are
        // about 7), grown if there are more.
        t.own_.reserve(rest.size() / 8, rest.size());
        t.rime_of_.reserve(rest.size() / 8);
    }
    for (std::size_t line_no = 1; !rest.empty(); ++line_no) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            why = std::to_string(line_no) + ": the last line has no line end";
            return std::nullopt;
        }
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        word_keys k;
        if (!keys_of_line(line, line_no, k, why)) return std::nullopt;
        const auto rime = static_cast<std::uint32_t>(t.rimes_.size());
        // One offset is enough because the keys stand in a row. For "ent e nt cent" at offset 40
        // the sizes are 3, 1 and 2, and keys_of finds the assonance at 44 and the suffix at 46.
        t.rimes_.push_back({static_cast<std::uint32_t>(k.rime.data() - t.text_.data()),
                            static_cast<std::uint8_t>(k.rime.size()),
                            static_cast<std::uint8_t>(k.asson.size()),
                            static_cast<std::uint8_t>(k.suffix.size())});
        if (!t.take_words(line, line_no, rime, why)) return std::nullopt;
    }
    return t;
}

bool pronunciation_table::take_words(std::string_view words, std::size_t line_no,
                                     std::uint32_t rime, std::string& why) {
    // The words, each read once: its letters checked and its hash made on the way.
    const char* q = words.data();
    const char* const line_end = q + words.size();
    while (q < line_end) {
        const char* const from = q;
        std::uint64_t h = word_set::fnv_basis;
        bool lower = true;
        for (; q < line_end && *q != ' '; ++q) {
            // The scan goes on after a bad letter so that the message can quote the whole word.
            lower &= *q >= 'a' && *q <= 'z';
            // The cast keeps a byte above 127 from being sign-extended into the hash.
            h = (h ^ static_cast<unsigned char>(*q)) * word_set::fnv_prime;
        }
        const std::string_view word(from, static_cast<std::size_t>(q - from));
        if (q < line_end) ++q; // the blank after it
        const bool letters = lower && !word.empty();
        if (!letters || word.size() > 255) {
            why = std::to_string(line_no) + ": \"" + std::string(word) + "\" " +
                  (letters ? "is longer than 255 letters" : "is not a word of the letters a to z");
            return false;
        }
        const auto again = [&] {
            why = std::to_string(line_no) + ": \"" + std::string(word) + "\" again";
        };
        if (wanted_) {
            const std::size_t n = wanted_->find(word, h);
            if (n == word_set::none) continue;
            // Any other value means that this line or an earlier one has already taken the word.
            if (rime_of_[n] != no_rime) {
                again();
                return false;
            }
            rime_of_[n] = rime;
            ++known_;
            continue;
        }
        const std::size_t at = own_.place(word);
        if (own_.holds(at)) {
            again();
            return false;
        }
        own_.insert(at, word);
        // Grows in step with own_, since keys() uses a word's number there as the index here.
        rime_of_.push_back(rime);
        ++known_;
    }
    return true;
}

keyed pronunciation_table::keys(std::string_view w) const {
    const std::size_t n = words().find(w);
    const std::uint32_t rime = n == word_set::none ? no_rime : rime_of_[n];
    // Covers both a word without a number and a wanted word that stood on no line.
    if (rime == no_rime) {
        keyed k{std::nullopt, "not in the pronunciation table of one-syllable words"};
        k.unknown = true;
        return k;
    }
    return {keys_of(rimes_[rime]), {}};
}

std::vector<std::string> pronunciation_table_places(const std::string& program_dir) {
    return {program_dir + "/../share/tindral/" + pronunciation_table_name,
            program_dir + "/" + pronunciation_table_name};
}

} // namespace rhymes
