/*
 * Finds the keys of a word and the words that share them. Keys come from the word's own lines in
 * the table, or are built from its spelling or from a sound rime. rhymes_of then reads the perfect
 * matches through the index and, for near rhymes, scans the whole table, where the keying decides
 * how a rime is split into sounds or letters. Word numbers start at 1 throughout.
 */
#include "query/word_rhymes.h"

#include "tindral/format/index_files.h"
#include "tindral/rhymes/sounds.h"
#include "tindral/rhymes/word_keys.h"
#include "tindral/words/load.h"

#include <algorithm>

namespace query {

using rhymes::coda_distance;
using rhymes::letters_of;
using rhymes::rime_parts;
using rhymes::sounds_of;

namespace {

// Only trailing blanks go: "ain   " gives "ain", and a field of nothing but blanks gives an empty
// view. The view points into the field, so keys_of copies it into strings.
std::string_view trimmed(std::string_view field) {
    const auto end = field.find_last_not_of(' ');
    return field.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

keys keys_of(const tindral::word_rec& w) {
    return {std::string(trimmed(w.asson)), std::string(trimmed(w.rime)),
            std::string(trimmed(w.suffix))};
}

// A rime that sounds_of does not accept is split by its letters, so even data keyed by sound
// always yield parts to compare.
rime_parts parts_of(std::string_view rime, keying by) {
    rime_parts parts;
    if (by == keying::sound && sounds_of(rime, parts)) return parts;
    return letters_of(rime);
}

} // namespace

// The reference is to a member, so it lasts only as long as this keys object.
const std::string& keys::of(tindral::index_kind kind) const {
    if (kind == tindral::index_kind::asson) return asson;
    if (kind == tindral::index_kind::suffix) return suffix;
    return rime;
}

keying keying_of(const tindral::word_data& words) {
    // Counted until the answer is certain either way.
    int spelt = 0, other = 0;
    for (int n = 1; n <= words.word_count; ++n) {
        const tindral::word_rec& w = words.word_table[static_cast<std::size_t>(n)];
        const std::string_view word = trimmed(w.word);
        std::size_t first = 0;
        while (first < word.size() && !rhymes::is_vowel_at(word, first)) ++first;
        // The ending is cut to the width of the key field before comparing, or a long one could
        // never match. A word without a vowel gives an empty ending, which matches only a blank
        // rime.
        if (word.substr(first, tindral::format::key_width) == trimmed(w.rime))
            ++spelt;
        else
            ++other;
        if (2 * spelt > words.word_count) return keying::spelling;
        // Half is enough here, since spelling needs more than half: of 10 words, 6 spelt settle
        // spelling and 5 others settle sound.
        if (2 * other >= words.word_count) return keying::sound;
    }
    // Reached only when there are no words, as the last word otherwise settles it above; the
    // answer is then sound.
    return 2 * spelt > words.word_count ? keying::spelling : keying::sound;
}

std::vector<keys> keys_in_data(const tindral::word_data& words, std::string_view word) {
    std::vector<keys> found;
    for (int n = 1; n <= words.word_count; ++n) {
        const tindral::word_rec& w = words.word_table[static_cast<std::size_t>(n)];
        if (trimmed(w.word) != word) continue;
        keys k = keys_of(w);
        // All three keys must agree. Lines that differ in one key both stay, so a caller
        // interested in a single kind can still meet the same key twice.
        const auto same = [&](const keys& o) {
            return o.asson == k.asson && o.rime == k.rime && o.suffix == k.suffix;
        };
        if (std::none_of(found.begin(), found.end(), same)) found.push_back(std::move(k));
    }
    return found;
}

std::optional<keys> spelling_keys_of(std::string_view word) {
    const std::size_t last = rhymes::last_syllable_at(word);
    if (last == std::string_view::npos) return std::nullopt;
    const rhymes::keyed k = rhymes::spelling_keys(word.substr(last));
    if (!k.keys) return std::nullopt;
    // Only the rime is cut, to six characters; keys_of_sound_rime keeps its rime whole, and
    // rhymes_of deals with one that is too wide.
    return keys{std::string(k.keys->asson), std::string(k.keys->rime.substr(0, 6)),
                std::string(k.keys->suffix)};
}

std::optional<keys> keys_of_sound_rime(std::string_view rime) {
    rhymes::key_sounds k;
    if (!rhymes::sounds_of_key(rime, k)) return std::nullopt;
    // The final consonants, after the key's last vowel.
    rime_parts last{k.sounds.front(), {}};
    // Steps back over the consonants at the end and stops just after the last vowel. For vowel,
    // consonant, vowel, consonant, consonant it goes from 5 to 3, leaving sounds 3 and 4; a key
    // ending in a vowel leaves none.
    std::size_t from = k.sounds.size();
    while (from > 1 && !k.vowel[from - 1]) --from;
    last.consonants.assign(k.sounds.begin() + static_cast<std::ptrdiff_t>(from), k.sounds.end());
    return keys{std::string(k.sounds.front()), std::string(rime), rhymes::suffix_of(last, 3)};
}

std::vector<int> entry_words(const tindral::index_table& index, tindral::index_kind kind,
                             int entry) {
    const auto at = static_cast<std::size_t>(entry);
    const int start = index.index_start[at];
    std::vector<int> numbers;
    // The words of an assonance entry are consecutive in the table, so their numbers follow from
    // start; the other kinds go through index_words, which stores each number less one. With start
    // 40 and size 3, an assonance gives 41, 42 and 43, while a rime reads places 41 to 43 and adds
    // one to each.
    for (int i = 1; i <= index.index_size[at]; ++i)
        numbers.push_back(
            kind == tindral::index_kind::asson
                ? start + i
                : index.index_words[static_cast<std::size_t>(start) + static_cast<std::size_t>(i)] +
                      1);
    return numbers;
}

std::vector<ranked> rhymes_of(const tindral::word_data& words, const tindral::index_table& index,
                              tindral::index_kind kind, const keys& k, keying by, bool near,
                              std::string_view word) {
    const auto word_at = [&](int n) -> const tindral::word_rec& {
        return words.word_table[static_cast<std::size_t>(n)];
    };
    // Compares spellings, not numbers, so every line of the word is left out.
    const auto is_word = [&](int n) { return trimmed(word_at(n).word) == word; };
    std::vector<ranked> found;
    // A key wider than the key field is no key of the data (cut, it could be another's).
    const std::string& key = k.of(kind);
    const int entry = key.size() > tindral::format::key_width
                          ? 0
                          : tindral::search(index, tindral::format::index_key(key));
    // Entry 0 means the key is not in the index; near rhymes may still follow.
    if (entry != 0)
        for (int n : entry_words(index, kind, entry))
            if (!is_word(n)) found.push_back({n, "perfect", 0});
    if (!near) return found;

    const rime_parts own = parts_of(k.rime, by);
    std::vector<ranked> assonant, consonant;
    for (int n = 1; n <= words.word_count; ++n) {
        if (is_word(n)) continue;
        const keys other = keys_of(word_at(n));
        // When kind is rime, these words are already listed as perfect.
        if (other.rime == k.rime) continue;
        if (other.asson == k.asson) {
            const rime_parts theirs = parts_of(other.rime, by);
            // Tested before the suffix, so a word sharing both assonance and suffix is listed
            // once, as assonance.
            assonant.push_back({n, "assonance", coda_distance(own.consonants, theirs.consonants)});
        } else if (!k.suffix.empty() && other.suffix == k.suffix) {
            consonant.push_back({n, "consonance", 0});
        }
    }
    // Stable, so words at equal distance stay in table order: distances 2, 0, 2 for words 5, 8, 9
    // give 8, 5, 9. The consonances follow unsorted, and their score of 0 does not move them ahead
    // of the assonances.
    std::stable_sort(assonant.begin(), assonant.end(),
                     [](const ranked& a, const ranked& b) { return a.score < b.score; });
    found.insert(found.end(), assonant.begin(), assonant.end());
    found.insert(found.end(), consonant.begin(), consonant.end());
    return found;
}

} // namespace query
