#include "query/rhyme_answer.h"

#include "platform/text/cp437.h"
#include "tindral/format/index_files.h"
#include "tindral/rhymes/pronunciations.h"
#include "tindral/rhymes/rhyme_list.h"
#include "tindral/rhymes/sounds.h"
#include "tindral/words/frequency.h"
#include "tindral/words/load.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

namespace query {

namespace {

outcome fault(const std::string& what) {
    return {{}, "tindral-query: " + what + "\n", 1};
}

std::string trimmed(std::string_view field) {
    const auto end = field.find_last_not_of(' ');
    return std::string(field.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

const tindral::word_rec& word_at(const tindral::word_data& data, int n) {
    return data.word_table[static_cast<std::size_t>(n)];
}

// What the answer draws on beside the data: the table of every word's keys, the rhyme
// list beside it, and the frequency norm (read once, when a word of the data needs it).
struct sources {
    std::string table, list, norm_path;
    std::optional<tindral::frequency_table> norm;
    double freq(const std::string& word) {
        if (!norm)
            norm = tindral::read_frequency_table(norm_path).value_or(tindral::frequency_table());
        return norm->freq(word);
    }
};

sources sources_of(const options& o, const installed_files& installed) {
    sources s;
    s.table = o.table ? *o.table : installed.rhyme_table;
    s.list = rhymes::beside(s.table, rhymes::rhyme_list_name);
    // A table given is read with the norm beside it, so that it answers alike anywhere.
    s.norm_path = o.table ? rhymes::beside(s.table, tindral::frequency_table_name)
                          : installed.frequency_table;
    return s;
}

rhyme_row row_of_key(const std::string& word, const std::string& key) {
    rhyme_row r;
    r.word = word;
    r.rime = key;
    if (const std::optional<keys> k = keys_of_sound_rime(key)) {
        r.asson = k->asson;
        r.suffix = k->suffix;
    }
    return r;
}

rhyme_row row_of_data(const tindral::word_rec& w) {
    rhyme_row r;
    r.word = trimmed(w.word);
    r.asson = trimmed(w.asson);
    r.rime = trimmed(w.rime);
    r.suffix = trimmed(w.suffix);
    return r;
}

struct asked {
    const options& o;
    const tindral::word_data& data;
    const tindral::index_table& index;
    const std::string& word;
    sources src;
    std::optional<std::unordered_set<std::string>> every; // every word of the data, when asked

    bool holds(const std::string& w) {
        if (!every) {
            every.emplace();
            for (int n = 1; n <= data.word_count; ++n)
                every->insert(trimmed(word_at(data, n).word));
        }
        return every->count(w) != 0;
    }
};

// Which of the words the data hold, in one pass over them.
std::set<std::string, std::less<>> held_of(const tindral::word_data& data,
                                           const std::set<std::string, std::less<>>& words) {
    std::set<std::string, std::less<>> held;
    if (words.empty()) return held;
    for (int n = 1; n <= data.word_count; ++n) {
        const std::string_view field = word_at(data, n).word;
        const auto end = field.find_last_not_of(' ');
        const auto it = words.find(field.substr(0, end == std::string_view::npos ? 0 : end + 1));
        if (it != words.end()) held.insert(*it);
    }
    return held;
}

// The perfect rhymes of key, and its rhymes of a secondary stress when asked: the data's
// words of the rime, and the list's words that the data do not hold.
rhyme_group group_of(asked& a, const std::string& key) {
    rhyme_group g{key, {}};
    const rhymes::rhyme_lines list = rhymes::lines_of_key(a.src.list, key);
    std::map<std::string, const rhymes::rhyme_line*> line_of; // of the primary lines
    std::optional<std::string> onset;
    for (const rhymes::rhyme_line& l : list.lines) {
        if (l.secondary) continue;
        line_of[l.word] = &l;
        if (l.word == a.word) onset = l.onset;
    }
    const auto said_alike = [&](const std::string& w) {
        const auto it = line_of.find(w);
        return onset && it != line_of.end() && it->second->onset == *onset;
    };
    std::set<std::string> taken{a.word};
    const int entry = key.size() > tindral::format::key_width
                          ? 0
                          : tindral::search(a.index, tindral::format::index_key(key));
    if (entry != 0)
        for (int n : entry_words(a.index, tindral::index_kind::rime, entry)) {
            rhyme_row r = row_of_data(word_at(a.data, n));
            if (!taken.insert(r.word).second) continue;
            const auto it = line_of.find(r.word);
            r.freq =
                it != line_of.end() ? tindral::per_million(it->second->count) : a.src.freq(r.word);
            r.homophone = said_alike(r.word);
            g.rows.push_back(std::move(r));
        }
    // A word of one syllable that the data hold under another rime is not the list's to add:
    // the data's keys win. (Longer words are no words of the data's; one held all the same
    // is answered once.)
    std::set<std::string, std::less<>> maybe;
    for (const rhymes::rhyme_line& l : list.lines)
        if (l.syllables == 1 && !l.secondary && (l.listed || a.o.every_word) &&
            !taken.count(l.word))
            maybe.insert(l.word);
    const std::set<std::string, std::less<>> held = held_of(a.data, maybe);
    for (const rhymes::rhyme_line& l : list.lines) {
        if ((!l.listed && !a.o.every_word) || (l.secondary && !a.o.secondary)) continue;
        if (held.count(l.word) || taken.count(l.word)) continue;
        if (!l.secondary) taken.insert(l.word);
        rhyme_row r = row_of_key(l.word, key);
        r.syllables = l.syllables;
        r.freq = tindral::per_million(l.count);
        r.secondary = l.secondary;
        r.homophone = !l.secondary && said_alike(l.word);
        g.rows.push_back(std::move(r));
    }
    return g;
}

// The words that rhyme with a secondary stress of the word: every line of that key.
void add_secondary(asked& a, const std::string& key, rhyme_group& into) {
    for (const rhymes::rhyme_line& l : rhymes::lines_of_key(a.src.list, key).lines) {
        if ((!l.listed && !a.o.every_word) || l.word == a.word) continue;
        rhyme_row r = row_of_key(l.word, key);
        r.syllables = l.syllables;
        r.freq = tindral::per_million(l.count);
        r.secondary = true;
        into.rows.push_back(std::move(r));
    }
}

// The near rhymes of each group's key, from the data's words and the list's: each word
// once, at its nearest, and none that the answer already holds.
void add_near(asked& a, std::vector<rhyme_group>& groups) {
    std::set<std::string> taken{a.word};
    for (const rhyme_group& g : groups)
        for (const rhyme_row& r : g.rows) taken.insert(r.word);
    for (rhyme_group& g : groups) {
        std::map<std::string, rhyme_row> best;
        const auto offer = [&](rhyme_row r, const rhymes::nearness& n) {
            if (!n.kind || taken.count(r.word)) return;
            r.near = n.kind;
            r.score = n.score;
            const auto it = best.find(r.word);
            const auto rank = [](const rhyme_row& x) {
                return std::make_pair(std::string_view(x.near) != "assonance", x.score);
            };
            if (it == best.end())
                best.emplace(r.word, std::move(r));
            else if (rank(r) < rank(it->second))
                it->second = std::move(r);
        };
        std::map<std::string, double> freq_of;
        rhymes::each_rhyme_line(a.src.list, [&](const rhymes::rhyme_line& l) {
            if (l.secondary) return;
            if (a.holds(l.word)) {
                freq_of.emplace(l.word, tindral::per_million(l.count));
                return;
            }
            if (!l.listed && !a.o.every_word) return;
            const rhymes::nearness n = rhymes::near_of(g.key, l.key);
            if (!n.kind) return;
            rhyme_row r = row_of_key(l.word, l.key);
            r.syllables = l.syllables;
            r.freq = tindral::per_million(l.count);
            offer(std::move(r), n);
        });
        for (int n = 1; n <= a.data.word_count; ++n) {
            rhyme_row r = row_of_data(word_at(a.data, n));
            const rhymes::nearness near = rhymes::near_of(g.key, r.rime);
            if (!near.kind) continue;
            const auto f = freq_of.find(r.word);
            r.freq = f != freq_of.end() ? f->second : a.src.freq(r.word);
            offer(std::move(r), near);
        }
        for (auto& [w, r] : best) g.rows.push_back(std::move(r));
    }
}

// Homophones first, then the perfect rhymes by syllables, the secondary ones, the near ones
// by kind and score; within each, the most common first (or none so), then alphabetical.
void order(std::vector<rhyme_group>& groups, bool alpha) {
    const auto rank = [](const rhyme_row& r) {
        const bool near = std::string_view(r.near) != "perfect";
        const int part = r.homophone   ? 0
                         : near        ? 3 + (std::string_view(r.near) != "assonance")
                         : r.secondary ? 2
                                       : 1;
        return std::make_pair(part, near ? r.score : r.syllables);
    };
    for (rhyme_group& g : groups)
        std::stable_sort(g.rows.begin(), g.rows.end(), [&](const rhyme_row& x, const rhyme_row& y) {
            if (rank(x) != rank(y)) return rank(x) < rank(y);
            if (!alpha && x.freq != y.freq) return x.freq > y.freq;
            return x.word < y.word;
        });
}

} // namespace

outcome rhyme_answer(const options& o, const tindral::word_data& data,
                     const tindral::index_table& index, const installed_files& installed,
                     keying by) {
    const std::string word = tindral::format::fold_case(dos::utf8_to_cp437(*o.word));
    asked a{o, data, index, word, sources_of(o, installed), {}};
    const std::vector<query::keys> in_data = keys_in_data(data, word);
    std::vector<std::string> keys;
    for (const query::keys& k : in_data) keys.push_back(k.rime);
    rhymes::word_rhyme_keys own;
    std::vector<rhyme_group> groups;
    if (by == keying::sound) {
        const rhymes::rhyme_lookup found = rhymes::look_up_rhyme(a.src.table, word);
        if (!found.readable && keys.empty())
            return fault(a.src.table + ": " +
                         (found.why.empty()
                              ? "cannot be read (give --pronunciations FILE)"
                              : found.why + "; give --pronunciations the table's file"));
        if (found.keys) own = rhymes::split_rhyme_keys(*found.keys);
        for (const std::string& k : own.primary)
            if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
        if (keys.empty() && found.keys && own.secondary.empty())
            return fault(*o.word + ": no one-syllable rhyme");
        if (keys.empty()) return fault(*o.word + ": not in the data or the pronunciation table");
        for (const std::string& key : keys) groups.push_back(group_of(a, key));
    } else {
        std::vector<query::keys> spelt = in_data;
        if (spelt.empty()) {
            const std::optional<query::keys> k = spelling_keys_of(word);
            if (!k) return fault(*o.word + ": has no vowel letter to key it by");
            spelt.push_back(*k);
            keys.push_back(k->rime);
        }
        for (const query::keys& k : spelt) {
            rhyme_group g{k.rime, {}};
            for (const ranked& r :
                 rhymes_of(data, index, tindral::index_kind::rime, k, by, o.near, word)) {
                rhyme_row row = row_of_data(word_at(data, r.number));
                row.freq = a.src.freq(row.word);
                row.near = r.near;
                row.score = r.score;
                g.rows.push_back(std::move(row));
            }
            groups.push_back(std::move(g));
        }
    }
    if (o.secondary && !groups.empty())
        for (const std::string& key : own.secondary) add_secondary(a, key, groups.front());
    if (o.near && by == keying::sound) add_near(a, groups);
    std::size_t words = 0;
    for (rhyme_group& g : groups) {
        if (o.syllables)
            std::erase_if(g.rows, [&](const rhyme_row& r) {
                return r.syllables < o.syllables->first || r.syllables > o.syllables->second;
            });
        // A word of the data held twice, or a perfect rhyme that also rhymes on the other
        // stress, once.
        std::set<std::string> seen;
        std::erase_if(g.rows, [&](const rhyme_row& r) { return !seen.insert(r.word).second; });
        words += g.rows.size();
    }
    if (words == 0)
        return fault(*o.word + ": no other word has its rime " +
                     dos::cp437_to_utf8(keys.front().empty() ? "0" : keys.front()));
    if (o.count) return {std::to_string(words) + "\n", {}, 0};
    // A key of the word that no other word has is no group of the answer.
    std::erase_if(groups, [](const rhyme_group& g) { return g.rows.empty(); });
    order(groups, o.alpha);
    return {rhyme_rows(groups, by, o.near, o.format), {}, 0};
}

} // namespace query
