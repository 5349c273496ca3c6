/*
 * Cuts rhyme keys into vowel and consonant sounds by longest match, and scores how alike two keys
 * sound. near_of is the widest entry: it has both keys split into syllables through sounds_of_key,
 * then adds up coda_distance for the consonants after each vowel, which in turn rests on
 * consonant_distance and the table of features. The sounds found are views of the constant names
 * here, while letters_of gives views into its caller's rime, which must outlive them.
 */
#include "tindral/rhymes/sounds.h"

#include <algorithm>
#include <array>

namespace rhymes {

namespace {

// Longest first, so that a longest match reads air before a, ng before n.
constexpr std::array<std::string_view, 23> vowels = {
    "air", "eer", "oor", "ier", "owr", "oyr", "ay", "ee", "ie", "oh", "oo", "ow",
    "oy",  "ar",  "or",  "er",  "aw",  "uu",  "a",  "e",  "i",  "o",  "u"};
constexpr std::array<std::string_view, 24> consonants = {
    "ch", "dh", "ng", "sh", "th", "zh", "b", "d", "f", "g", "h", "j",
    "k",  "l",  "m",  "n",  "p",  "r",  "s", "t", "v", "w", "y", "z"};

// The first match wins, so the order of the table decides the reading. Empty when no sound fits;
// otherwise the view is of the table's entry, not of s.
template <std::size_t n>
std::string_view longest_at(const std::array<std::string_view, n>& sounds, std::string_view s) {
    for (std::string_view sound : sounds)
        if (s.substr(0, sound.size()) == sound) return sound;
    return {};
}

// Place and manner are compared for equality alone, so the order of the names carries no nearness.
enum class place { lips, lip_teeth, teeth, gums, behind_gums, palate, velum, throat };
enum class manner { stop, nasal, fricative, affricate, lateral, glide };

struct consonant {
    std::string_view name;
    place where;
    manner how;
    bool voiced;
};

// The consonant sounds of the respelling, and the spelt letters that stand for them alone.
constexpr std::array<consonant, 27> features = {{
    {"p", place::lips, manner::stop, false},
    {"b", place::lips, manner::stop, true},
    {"m", place::lips, manner::nasal, true},
    {"f", place::lip_teeth, manner::fricative, false},
    {"v", place::lip_teeth, manner::fricative, true},
    {"th", place::teeth, manner::fricative, false},
    {"dh", place::teeth, manner::fricative, true},
    {"t", place::gums, manner::stop, false},
    {"d", place::gums, manner::stop, true},
    {"n", place::gums, manner::nasal, true},
    {"s", place::gums, manner::fricative, false},
    {"z", place::gums, manner::fricative, true},
    {"l", place::gums, manner::lateral, true},
    {"r", place::behind_gums, manner::glide, true},
    {"sh", place::behind_gums, manner::fricative, false},
    {"zh", place::behind_gums, manner::fricative, true},
    {"ch", place::behind_gums, manner::affricate, false},
    {"j", place::behind_gums, manner::affricate, true},
    {"y", place::palate, manner::glide, true},
    {"k", place::velum, manner::stop, false},
    {"g", place::velum, manner::stop, true},
    {"ng", place::velum, manner::nasal, true},
    {"w", place::velum, manner::glide, true},
    {"h", place::throat, manner::fricative, false},
    // Letters of a spelling database that are not sounds of the respelling.
    {"c", place::velum, manner::stop, false},
    {"q", place::velum, manner::stop, false},
    {"x", place::velum, manner::fricative, false},
}};

// Null for a name not in the table, which consonant_distance scores as far apart.
const consonant* feature_of(std::string_view name) {
    if (name.empty()) return nullptr;
    for (const consonant& c : features)
        if (c.name == name) return &c;
    return nullptr;
}

// Unlike is_vowel_at, this looks at the letter alone: y counts in first place too, and so does u
// after q.
bool is_vowel_letter(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

} // namespace

bool sounds_of(std::string_view rime, rime_parts& parts) {
    parts = {longest_at(vowels, rime), {}};
    if (parts.vowel.empty()) return false;
    // A second vowel matches no consonant and fails here, so a rime has one vowel: "ingk" gives i,
    // then ng and k. After a failure parts may be partly filled.
    for (rime.remove_prefix(parts.vowel.size()); !rime.empty();) {
        const std::string_view c = longest_at(consonants, rime);
        if (c.empty()) return false;
        parts.consonants.push_back(c);
        rime.remove_prefix(c.size());
    }
    return true;
}

rime_parts letters_of(std::string_view rime) {
    std::size_t v = 0;
    while (v < rime.size() && is_vowel_letter(rime[v])) ++v;
    // "ake" gives the vowel a and the consonant k, the last e dropped. A rime that starts with a
    // consonant letter has an empty vowel.
    rime_parts parts{rime.substr(0, v), {}};
    for (std::size_t i = v; i < rime.size(); ++i)
        if (!is_vowel_letter(rime[i])) parts.consonants.push_back(rime.substr(i, 1));
    return parts;
}

int consonant_distance(std::string_view a, std::string_view b) {
    // Tested before the lookup, so that a name missing from the table is still at distance 0 from
    // itself.
    if (a == b) return 0;
    const consonant* x = feature_of(a);
    const consonant* y = feature_of(b);
    if (!x || !y || x->how != y->how) return 2;
    // s and sh differ in place alone and give 1; t and g differ in place and voicing and give 2.
    const int differences = (x->where != y->where) + (x->voiced != y->voiced);
    return differences == 1 ? 1 : 2;
}

int coda_distance(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
    const std::size_t common = std::min(a.size(), b.size());
    const std::vector<std::string_view>& longer = a.size() > b.size() ? a : b;
    int distance = 0;
    // The runs are aligned at their ends, so the surplus is at the front of the longer one. For n
    // t against d, the n costs 2 and the pair t d costs 1, 3 in all.
    for (std::size_t i = 0; i < longer.size() - common; ++i) {
        const std::string_view c = longer[i];
        distance += c == "t" || c == "d" || c == "s" || c == "z" ? 1 : 2;
    }
    // Counts from 1 because the index is taken back from the size.
    for (std::size_t i = 1; i <= common; ++i)
        distance += consonant_distance(a[a.size() - i], b[b.size() - i]);
    return distance;
}

std::string suffix_of(const rime_parts& parts, std::size_t width) {
    std::string suffix;
    for (auto c = parts.consonants.rbegin(); c != parts.consonants.rend(); ++c) {
        // Stops at the first sound that does not fit instead of trying shorter ones before it, so
        // the suffix is an unbroken end of the rime. From ng, th, s a width of 3 gives "ths" and a
        // width of 2 gives "s".
        if (c->size() + suffix.size() > width) break;
        suffix.insert(0, *c);
    }
    return suffix;
}

bool sounds_of_key(std::string_view key, key_sounds& out) {
    out = {};
    // One "-" anywhere makes the whole key parted, and each piece must then be exactly one sound:
    // "ing" reads as i, ng, but "i-n-g" as i, n, g.
    const bool parted = key.find('-') != std::string_view::npos;
    while (!key.empty()) {
        std::string_view piece = key;
        if (parted) piece = key.substr(0, key.find('-'));
        const std::string_view v = longest_at(vowels, piece);
        const std::string_view c = v.empty() ? longest_at(consonants, piece) : std::string_view{};
        const std::string_view sound = v.empty() ? c : v;
        if (sound.empty() || (parted && sound.size() != piece.size())) return false;
        out.sounds.push_back(sound);
        out.vowel.push_back(!v.empty());
        key.remove_prefix(sound.size());
        if (parted && !key.empty()) key.remove_prefix(1);
    }
    // syllables_of relies on the vowel in front: without it a consonant would have no run to join.
    return !out.sounds.empty() && out.vowel.front();
}

namespace {

// A key cut at its vowels: the vowels, and the run of consonants after each.
struct syllables {
    std::vector<std::string_view> vowels;
    std::vector<std::vector<std::string_view>> after;
};

bool syllables_of(std::string_view key, syllables& out) {
    key_sounds k;
    if (!sounds_of_key(key, k)) return false;
    out = {};
    for (std::size_t i = 0; i < k.sounds.size(); ++i) {
        if (k.vowel[i]) {
            out.vowels.push_back(k.sounds[i]);
            // Each vowel opens a run, even if it stays empty, so after and vowels have the same
            // length. "uner" gives the vowels u and er, with n after the first and nothing after
            // the second.
            out.after.emplace_back();
        } else {
            out.after.back().push_back(k.sounds[i]);
        }
    }
    return true;
}

} // namespace

nearness near_of(std::string_view own, std::string_view other) {
    syllables a, b;
    if (own == other || !syllables_of(own, a) || !syllables_of(other, b)) return {};
    if (a.vowels.size() == b.vowels.size() && a.vowels.front() == b.vowels.front()) {
        int score = 0;
        for (std::size_t i = 0; i < a.vowels.size(); ++i) {
            // The first vowels are known to be equal here. "uner" against "umee" scores 1 for n
            // and m and 2 for the later vowel, 3 in all.
            if (i > 0 && a.vowels[i] != b.vowels[i]) score += 2;
            score += coda_distance(a.after[i], b.after[i]);
        }
        return {"assonance", score};
    }
    const std::size_t vowel = longest_at(vowels, own).size(),
                      theirs = longest_at(vowels, other).size();
    // Something must follow the vowel, or two bare vowels such as "ay" and "ee" would match on
    // their empty rests. "ayn" and "een" share "n" and are a consonance.
    if (a.vowels.front() != b.vowels.front() && own.size() > vowel &&
        own.substr(vowel) == other.substr(theirs))
        return {"consonance", 0};
    return {};
}

} // namespace rhymes
