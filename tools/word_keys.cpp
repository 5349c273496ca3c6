/*
 * Derives the three index keys of a word from its spelling alone. The word is split into vowel
 * groups; the first group gives the assonance and the start of the rime, the last one decides
 * where the closing consonants begin. A word without a vowel group gets a reason instead of keys.
 */
#include "tools/word_keys.h"

#include <utility>
#include <vector>

namespace tindral_index {

namespace {

// Matches lower-case letters only. The u of "quit" is no vowel, nor is a y that starts the word.
bool is_vowel_at(std::string_view w, std::size_t i) {
    const char c = w[i];
    if (c == 'u' && i > 0 && w[i - 1] == 'q') return false;
    if (c == 'y') return i > 0;
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// The runs of consecutive vowel letters, as [start, end) pairs.
std::vector<std::pair<std::size_t, std::size_t>> vowel_groups(std::string_view w) {
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    for (std::size_t i = 0; i < w.size();) {
        if (!is_vowel_at(w, i)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < w.size() && is_vowel_at(w, j)) ++j;
        groups.emplace_back(i, j);
        i = j;
    }
    return groups;
}

} // namespace

keyed spelling_keys(std::string_view w) {
    const auto groups = vowel_groups(w);
    if (groups.empty())
        return {std::nullopt, "no vowel letter (a, e, i, o, u, or y after the first)"};
    word_keys k;
    k.asson = std::string(w.substr(groups[0].first, groups[0].second - groups[0].first));
    k.rime = std::string(w.substr(groups[0].first));
    std::string_view consonants;
    const auto [last_start, last_end] = groups.back();
    // A final e standing alone is passed over: "stone" gives "o", "one" and "n". In "the" it is
    // the only group, so it counts.
    if (groups.size() > 1 && last_start == w.size() - 1 && w.back() == 'e') {
        const std::size_t before = groups[groups.size() - 2].second;
        consonants = w.substr(before, w.size() - 1 - before);
    } else {
        consonants = w.substr(last_end);
    }
    // Keeps the last three: "strengths" ends in "ngths", which becomes "ths".
    if (consonants.size() > 3) consonants.remove_prefix(consonants.size() - 3);
    k.suffix = std::string(consonants);
    return {k, {}};
}

} // namespace tindral_index
