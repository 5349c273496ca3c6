#include "query/run.h"

#include "platform/cp437.h"
#include "platform/program_end.h"
#include "project_version.h"
#include "query/answer.h"
#include "query/database.h"
#include "query/options.h"
#include "query/pronunciations.h"
#include "query/sets.h"
#include "query/word_rhymes.h"
#include "tindral/format/index_files.h"
#include "tindral/words/code_positions.h"
#include "tindral/lookup/indexes.h"
#include "tindral/lookup/lists.h"

#include <algorithm>
#include <new>
#include <random>
#include <variant>

namespace query {

namespace {

constexpr const char* version_text = "tindral-query " TINDRAL_VERSION "\n";

outcome usage_error(const std::string& why) {
    return {{}, "tindral-query: " + why + "\n" + usage_text, 2};
}

// The numbers of the words of a list that build_list made, in list order.
std::vector<int> listed(const tindral::program& p, int n) {
    std::vector<int> numbers;
    numbers.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) numbers.push_back(p.look.result_list[static_cast<std::size_t>(i)]);
    return numbers;
}

outcome count_of(long n) {
    return {std::to_string(n) + "\n", {}, 0};
}

outcome fault(const std::string& what) {
    return {{}, "tindral-query: " + what + "\n", 1};
}

const char* kind_name(tindral::index_kind kind) {
    using tindral::index_kind;
    return kind == index_kind::asson ? "assonance" : kind == index_kind::suffix ? "suffix" : "rime";
}

// The keys of a word: those of its lines in the data, else made as the data's keys are
// made. An answer instead when there are none.
std::variant<std::vector<keys>, outcome> keys_of_word(const options& o, tindral::program& p,
                                                      const std::string& word,
                                                      const installed_files& installed,
                                                      keying& by) {
    std::vector<keys> found = keys_in_data(p.words, word);
    // Only near rhymes and a word to key need to know how the data are keyed.
    if (!found.empty() && !o.near) return found;
    by = o.by_sound ? (*o.by_sound ? keying::sound : keying::spelling) : keying_of(p.words);
    if (!found.empty()) return found;
    const std::string shown = *o.word;
    if (by == keying::spelling) {
        std::optional<keys> k = spelling_keys_of(word);
        if (!k) return fault(shown + ": has no vowel letter to key it by");
        return std::vector<keys>{*k};
    }
    const std::string table = o.table ? *o.table : installed.rhyme_table;
    const rhyme_lookup rimes = look_up_rhyme(table, word);
    if (!rimes.readable) return fault(table + ": cannot be read (give --pronunciations FILE)");
    if (!rimes.keys) return fault(shown + ": not in the data or the pronunciation table");
    if (*rimes.keys == std::vector<std::string>{std::string(no_one_syllable_rime)})
        return fault(shown + ": no one-syllable rhyme");
    std::vector<keys> made;
    for (const std::string& rime : *rimes.keys) {
        std::optional<keys> k = keys_of_sound_rime(rime);
        if (!k) return fault(table + ": " + shown + ": the key '" + rime + "' is no rime");
        made.push_back(std::move(*k));
    }
    return made;
}

outcome word_answer(const options& o, tindral::program& p, const installed_files& installed) {
    // The data's words are lower case, in code page 437.
    const std::string word = tindral::format::fold_case(dos::utf8_to_cp437(*o.word));
    keying by = keying::spelling;
    auto found = keys_of_word(o, p, word, installed, by);
    if (auto* refused = std::get_if<outcome>(&found)) return *refused;
    std::vector<key_group> groups;
    std::size_t words = 0;
    for (const keys& k : std::get<std::vector<keys>>(found)) {
        // Two lines of the word, or two ways to say it, may share the key asked for.
        const auto same = [&](const key_group& g) { return g.key == k.of(*o.kind); };
        if (std::any_of(groups.begin(), groups.end(), same)) continue;
        groups.push_back(
            {k.of(*o.kind), rhymes_of(p.words, p.index_of(*o.kind), *o.kind, k, by, o.near, word)});
        words += groups.back().words.size();
    }
    if (words == 0) {
        std::string key = groups.front().key.empty() ? "0" : groups.front().key;
        return fault(*o.word + ": no other word has its " + kind_name(*o.kind) + " " +
                     dos::cp437_to_utf8(key));
    }
    if (o.count) return count_of(static_cast<long>(words));
    return {group_rows(p.words, groups, o.near, o.format), {}, 0};
}

outcome sets_answer(const options& o, const tindral::program& p, int found, std::uint64_t seed) {
    std::vector<int> inside;
    std::string from = "of the data";
    if (o.outside) {
        inside = entry_words(p.indexes[static_cast<std::size_t>(*o.kind)], *o.kind, found);
        from = "outside the " + std::string(kind_name(*o.kind)) + " " + o.key;
    }
    std::vector<int> pool = draw_pool(p.words, inside);
    const int k = o.sets.value_or(1);
    const long wanted = static_cast<long>(*o.random) * k;
    if (wanted > static_cast<long>(pool.size())) {
        std::string asked = "--random " + std::to_string(*o.random);
        if (o.sets) asked += " --sets " + std::to_string(k);
        return {{},
                "tindral-query: " + asked + " is " + std::to_string(wanted) +
                    " words, more than the " + std::to_string(pool.size()) + " " + from + "\n",
                2};
    }
    if (o.count) return count_of(wanted);
    const auto sets = draw_sets(std::move(pool), *o.random, k, seed);
    if (!o.sets) return {word_rows(p, sets.front(), o.format), {}, 0};
    return {set_rows(p.words, sets, o.format), {}, 0};
}

outcome answer(const options& o, database& db, const installed_files& installed) {
    using tindral::index_kind;
    tindral::program& p = db.prog();
    const index_kind kind = o.keys_of ? *o.keys_of : o.kind ? *o.kind : index_kind::rand;
    std::optional<std::string> data_dir = o.data_dir;
    if (o.db) data_dir = *o.db == "sound" ? installed.sound_dir : installed.spelling_dir;
    db.load(data_dir, installed.default_dir, kind);

    if (o.keys_of) {
        const tindral::index_table& t = p.index_of(kind);
        if (o.count) return count_of(t.index_count);
        return {key_rows(p, kind, o.format), {}, 0};
    }
    if (o.word) return word_answer(o, p, installed);
    if (o.all) {
        if (o.count) return count_of(p.words.word_count);
        return {all_rows(p.words, o.format), {}, 0};
    }
    int n = p.words.word_count;
    int found = 0;
    if (o.kind) {
        found = tindral::search(p.index_of(kind), lookup_key(o.key));
        if (found == 0) return {{}, {}, 1};
        p.look.entry_no = found;
        p.look.list_kind = kind;
        n = p.index_of(kind).index_size[static_cast<std::size_t>(found)];
    }
    if (o.random && (o.outside || o.sets)) return sets_answer(o, p, found, p.clk.now_ns());
    if (o.random) {
        if (*o.random > p.words.word_count)
            return {{},
                    "tindral-query: --random " + std::to_string(*o.random) +
                        " is more words than the " + std::to_string(p.words.word_count) +
                        " of the data\n",
                    2};
        p.look.list_kind = index_kind::rand;
        n = *o.random;
    }
    if (o.count) return count_of(n);
    return {word_rows(p, listed(p, tindral::build_list(p, n)), o.format), {}, 0};
}

} // namespace

outcome run(const std::vector<std::string>& args, const installed_files& installed) {
    const parsed cmd = parse_command_line(args);
    if (!cmd.error.empty()) return usage_error(cmd.error);
    if (cmd.opts.help) return {help_text, {}, 0};
    if (cmd.opts.version) return {version_text, {}, 0};

    database db(cmd.opts.seed);
    try {
        try {
            return answer(cmd.opts, db, installed);
        } catch (const std::bad_alloc&) {
            dos::memory_error(db.prog().scr, tindral::pc::memory);
        }
    } catch (const dos::program_exit&) {
        // Every stop of tindral's loaders refuses the data, its fatal stop (status 0) too.
        return {{}, db.notice(), 1};
    }
}

} // namespace query
