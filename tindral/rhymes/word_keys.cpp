#include "tindral/rhymes/word_keys.h"

namespace rhymes {

bool is_vowel_at(std::string_view w, std::size_t i) {
    const char c = w[i];
    if (c == 'u' && i > 0 && w[i - 1] == 'q') return false;
    if (c == 'y') return i > 0;
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

namespace {

// A run of consecutive vowel letters, [start, end).
struct vowel_group {
    std::size_t start, end;
};

// The first run of vowel letters, the last, and the one before the last (its end is where
// the last syllable's consonants start when the last run is a final e); count is how many
// runs there are, stopped at 3.
struct vowel_groups {
    vowel_group first{}, before_last{}, last{};
    int count = 0;
};

vowel_groups find_vowel_groups(std::string_view w) {
    vowel_groups g;
    for (std::size_t i = 0; i < w.size();) {
        if (!is_vowel_at(w, i)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < w.size() && is_vowel_at(w, j)) ++j;
        if (g.count == 0) g.first = {i, j};
        g.before_last = g.last;
        g.last = {i, j};
        if (g.count < 3) ++g.count;
        i = j;
    }
    return g;
}

} // namespace

keyed spelling_keys(std::string_view w) {
    const vowel_groups groups = find_vowel_groups(w);
    if (groups.count == 0)
        return {std::nullopt, "no vowel letter (a, e, i, o, u, or y after the first)"};
    word_keys k;
    k.asson = w.substr(groups.first.start, groups.first.end - groups.first.start);
    k.rime = w.substr(groups.first.start);
    std::string_view consonants;
    if (groups.count > 1 && groups.last.start == w.size() - 1 && w.back() == 'e') {
        const std::size_t before = groups.before_last.end;
        consonants = w.substr(before, w.size() - 1 - before);
    } else {
        consonants = w.substr(groups.last.end);
    }
    if (consonants.size() > 3) consonants.remove_prefix(consonants.size() - 3);
    k.suffix = consonants;
    return {k, {}};
}

std::size_t last_syllable_at(std::string_view word) {
    // The start of the last run of vowel letters, or of the one before it when the last is
    // a lone final e after a consonant.
    std::size_t last = std::string_view::npos, before = std::string_view::npos;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (!is_vowel_at(word, i) || (i > 0 && is_vowel_at(word, i - 1))) continue;
        before = last;
        last = i;
    }
    if (last == std::string_view::npos) return last;
    if (before != std::string_view::npos && last == word.size() - 1 && word[last] == 'e')
        last = before;
    return last;
}

} // namespace rhymes
