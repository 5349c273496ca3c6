#include "query/word_answers.h"

#include "platform/text/cp437.h"
#include "query/answer.h"
#include "query/rhyme_answer.h"
#include "query/word_rhymes.h"
#include "tindral/format/index_files.h"
#include "tindral/rhymes/pronunciations.h"

#include <algorithm>
#include <variant>

namespace query {

namespace {

outcome count_of(long n) {
    return {std::to_string(n) + "\n", {}, 0};
}

outcome fault(const std::string& what) {
    return {{}, "tindral-query: " + what + "\n", 1};
}

// Every kind other than assonance and suffix is called rime.
const char* kind_name(tindral::index_kind kind) {
    using tindral::index_kind;
    return kind == index_kind::asson ? "assonance" : kind == index_kind::suffix ? "suffix" : "rime";
}

// The keys of a word: those of its lines in the data, else made as the data's keys are
// made. An answer instead when there are none.
std::variant<std::vector<keys>, outcome>
keys_of_word(const options& o, const tindral::word_data& data, const std::string& word,
             const installed_files& installed, keying& by) {
    std::vector<keys> found = keys_in_data(data, word);
    // Only near rhymes and a word to key need to know how the data are keyed.
    if (!found.empty() && !o.near) return found;
    by = o.by_sound ? (*o.by_sound ? keying::sound : keying::spelling) : keying_of(data);
    if (!found.empty()) return found;
    const std::string shown = *o.word;
    if (by == keying::spelling) {
        std::optional<keys> k = spelling_keys_of(word);
        if (!k) return fault(shown + ": has no vowel letter to key it by");
        return std::vector<keys>{*k};
    }
    const std::string table = o.table ? *o.table : installed.rhyme_table;
    const rhymes::rhyme_lookup rimes = rhymes::look_up_rhyme(table, word);
    if (!rimes.readable && !rimes.why.empty())
        return fault(table + ": " + rimes.why + "; give --pronunciations the table's file");
    if (!rimes.readable) return fault(table + ": cannot be read (give --pronunciations FILE)");
    if (!rimes.keys) return fault(shown + ": not in the data or the pronunciation table");
    if (*rimes.keys == std::vector<std::string>{std::string(rhymes::no_one_syllable_rime)})
        return fault(shown + ": no one-syllable rhyme");
    std::vector<keys> made;
    for (const std::string& rime : *rimes.keys) {
        if (rime.starts_with('+')) continue; // a secondary stress's
        std::optional<keys> k = keys_of_sound_rime(rime);
        if (!k) {
            std::string why = table;
            why.append(": ")
                .append(shown)
                .append(": the key '")
                .append(rime)
                .append("' is no rime");
            return fault(why);
        }
        made.push_back(std::move(*k));
    }
    return made;
}

} // namespace

outcome word_answer(const options& o, const tindral::word_data& data,
                    const tindral::index_table& index, const installed_files& installed) {
    // The data's words are lower case, in code page 437.
    const std::string word = tindral::format::fold_case(dos::utf8_to_cp437(*o.word));
    if (*o.kind == tindral::index_kind::rime) {
        const keying by =
            o.by_sound ? (*o.by_sound ? keying::sound : keying::spelling) : keying_of(data);
        return rhyme_answer(o, data, index, installed, by);
    }
    keying by = keying::spelling;
    auto found = keys_of_word(o, data, word, installed, by);
    if (auto* refused = std::get_if<outcome>(&found)) return *refused;
    std::vector<key_group> groups;
    std::size_t words = 0;
    for (const keys& k : std::get<std::vector<keys>>(found)) {
        // Two lines of the word, or two ways to say it, may share the key asked for.
        const auto same = [&](const key_group& g) { return g.key == k.of(*o.kind); };
        if (std::any_of(groups.begin(), groups.end(), same)) continue;
        groups.push_back({k.of(*o.kind), rhymes_of(data, index, *o.kind, k, by, o.near, word)});
        words += groups.back().words.size();
    }
    if (words == 0) {
        std::string key = groups.front().key.empty() ? "0" : groups.front().key;
        outcome none = fault(*o.word + ": no other word has its " + kind_name(*o.kind) + " " +
                             dos::cp437_to_utf8(key));
        if (!o.count) none.out = empty_answer(o.format); // the words there are: none
        return none;
    }
    if (o.count) return count_of(static_cast<long>(words));
    return {group_rows(data, groups, o.near, o.format), {}, 0};
}

} // namespace query
