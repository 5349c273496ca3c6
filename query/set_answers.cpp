/*
 * Answers the --random draws that need more than one plain list: several sets, words from inside
 * or outside a key, and sets matched on measures. sets_answer settles the pool and hands --match
 * to matched_answer, which picks targets from the key and then seeks partners for each in the
 * pool; other draws go to draw_sets. Both paths refuse, before drawing, to take more words than
 * there are. The options must hold --random, which is read without a test.
 */
#include "query/set_answers.h"

#include "platform/text/cp437.h"
#include "query/answer.h"
#include "query/balance.h"
#include "query/matching.h"
#include "query/sets.h"
#include "query/word_rhymes.h"
#include "tindral/words/uniform.h"

#include <algorithm>
#include <fstream>
#include <random>

namespace query {

namespace {

// Any kind other than assonance and suffix comes out as rime.
const char* kind_name(tindral::index_kind kind) {
    using tindral::index_kind;
    return kind == index_kind::asson ? "assonance" : kind == index_kind::suffix ? "suffix" : "rime";
}

std::string asked(const options& o, int n) {
    std::string a = "--random " + (*o.random == 0 ? std::string("all") : std::to_string(n));
    if (o.sets) a += " --sets " + std::to_string(*o.sets);
    return a;
}

// With --random 50 --sets 4 and a pool of 180, wanted is 200 and the text reads "--random 50
// --sets 4 is 200 words, more than the 180", then from.
outcome too_few(const options& o, int n, long wanted, std::size_t pool, const std::string& from) {
    return {{},
            "tindral-query: " + asked(o, n) + " is " + std::to_string(wanted) +
                " words, more than the " + std::to_string(pool) + " " + from + "\n",
            2};
}

// The field is padded with blanks. For an all-blank one find_last_not_of gives npos, and npos + 1
// wraps to 0, so the result is empty.
std::string word_text(const tindral::word_data& data, int n) {
    const std::string_view w = data.word_table[static_cast<std::size_t>(n)].word;
    return dos::cp437_to_utf8(w.substr(0, w.find_last_not_of(' ') + 1));
}

// The words that found too few partners, and how many they found.
outcome shortfall(const tindral::word_data& data, const std::vector<int>& targets,
                  const matched_sets& m, int k) {
    std::string words;
    for (int t : m.short_of) {
        // Each partner set has one slot per target, in target order, and 0 marks a slot left
        // unfilled. Two filled slots with k of 3 print as "(2 of 3)".
        int has = 0;
        for (const auto& set : m.partners) has += set[static_cast<std::size_t>(t)] != 0;
        words += ' ' + word_text(data, targets[static_cast<std::size_t>(t)]);
        if (k > 1) words += " (" + std::to_string(has) + " of " + std::to_string(k) + ")";
    }
    const long wanted = static_cast<long>(targets.size()) * k;
    return {{},
            "tindral-query: --match found " + std::to_string(m.found) + " of the " +
                std::to_string(wanted) + " partners within the tolerance; " +
                std::to_string(m.short_of.size()) + " of the " + std::to_string(targets.size()) +
                " words found too few:" + words + "\n",
            2};
}

// The draw of matched sets: the targets from the key's words, their partners from pool.
outcome matched_answer(const options& o, const tindral::word_data& data, std::vector<int> key_words,
                       std::vector<int> pool, std::uint64_t seed,
                       const installed_files& installed) {
    const int k = o.sets.value_or(1);
    const int n = *o.random == 0 ? static_cast<int>(key_words.size()) : *o.random;
    // Only the targets come from the key, so n alone is compared, not n times k. This also keeps
    // the shuffle's range valid, since i stays below the size, and lets the resize only shrink.
    if (static_cast<std::size_t>(n) > key_words.size())
        return too_few(o, n, n, key_words.size(), "of the key");
    measure_source measures(data, installed.frequency_table, installed.phoneme_table);
    // An unreadable table ends the run here, before anything is drawn.
    for (measure m : o.match)
        if (!measures.known(m))
            return {{}, "tindral-query: " + measures.table_of(m) + ": cannot be read\n", 1};
    // One generator serves the shuffle and then match, so a change in the number of draws taken by
    // the shuffle also changes the partners that a given seed yields.
    std::mt19937_64 rng(seed);
    // The targets: n of the key's words by a partial shuffle, in key order when all are.
    for (int i = 0; i < n && *o.random != 0; ++i)
        std::swap(key_words[static_cast<std::size_t>(i)],
                  key_words[static_cast<std::size_t>(
                      tindral::uniform_in(rng, i, static_cast<int>(key_words.size()) - 1))]);
    key_words.resize(static_cast<std::size_t>(n));
    // The pool starts as the same list as the key's words, so the targets must leave it or a word
    // could partner itself. This has to follow the resize: of 10 words with --random 4, 6 remain,
    // while --random all leaves none.
    if (o.inside) {
        // The partners from the rest of the key.
        pool.erase(std::remove_if(pool.begin(), pool.end(),
                                  [&](int w) {
                                      return std::find(key_words.begin(), key_words.end(), w) !=
                                             key_words.end();
                                  }),
                   pool.end());
    }
    const matched_sets m = match(key_words, pool, o.tolerances, k, measures, rng);
    if (!m.short_of.empty()) return shortfall(data, key_words, m, k);
    // The targets are the first set and the partner sets follow, so position i in every set
    // belongs to target i.
    std::vector<std::vector<int>> sets{key_words};
    sets.insert(sets.end(), m.partners.begin(), m.partners.end());
    const auto balance = balance_of(sets, 0, o.match, measures);
    // Reached only when no target is short of partners, so a failed match leaves an existing file
    // untouched.
    if (o.balance) {
        std::ofstream out(*o.balance, std::ios::binary | std::ios::trunc);
        out << balance_csv(balance);
        // Closing flushes what is buffered, so the test after it also catches a late write error;
        // the rows are then withheld.
        out.close();
        if (!out) return {{}, "tindral-query: " + *o.balance + ": cannot be written\n", 1};
    }
    return {matched_rows(data, sets, measures, balance, o.match, o.format), {}, 0};
}

} // namespace

outcome sets_answer(const options& o, const tindral::word_data& data,
                    const tindral::index_table& index, int found, std::uint64_t seed,
                    const installed_files& installed) {
    std::vector<int> inside;
    std::string from = "of the data";
    if (o.kind) {
        inside = entry_words(index, *o.kind, found);
        from =
            (o.inside ? "of the " : "outside the ") + std::string(kind_name(*o.kind)) + " " + o.key;
    }
    // Without --outside, --inside or --match the sets are drawn from the whole data.
    std::vector<int> pool = o.inside                        ? spellings_of(data, inside)
                            : o.outside || !o.match.empty() ? draw_pool(data, inside)
                                                            : draw_pool(data, {});
    if (!o.match.empty())
        return matched_answer(o, data, spellings_of(data, inside), std::move(pool), seed,
                              installed);
    const int k = o.sets.value_or(1);
    // For --random all each set is as large as the key: 12 words with --sets 2 want 24 from the
    // pool.
    const int n = *o.random == 0 ? static_cast<int>(spellings_of(data, inside).size()) : *o.random;
    const long wanted = static_cast<long>(n) * k;
    // run checks --random against the size of the data only after this path has returned, so the
    // limit must be kept here.
    if (wanted > static_cast<long>(pool.size())) return too_few(o, n, wanted, pool.size(), from);
    if (o.count) return {std::to_string(wanted) + "\n", {}, 0};
    measure_source measures(data, installed.frequency_table, installed.phoneme_table);
    const auto sets = draw_sets(std::move(pool), n, k, seed);
    // Without --sets k is 1, and the single set is printed in the same form as an ordinary draw.
    if (!o.sets) return {word_rows(data, sets.front(), measures, o.format), {}, 0};
    return {set_rows(data, sets, measures, o.format), {}, 0};
}

} // namespace query
