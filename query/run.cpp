#include "query/run.h"

#include "platform/system/clock.h"
#include "platform/text/option_table.h"
#include "project_version.h"
#include "query/answer.h"
#include "query/key_notice.h"
#include "query/open_database.h"
#include "query/options.h"
#include "query/set_answers.h"
#include "query/word_answers.h"
#include "tindral/words/lists.h"
#include "tindral/words/load.h"

#include <new>
#include <random>

namespace query {

namespace {

constexpr const char* version_text = "tindral-query " TINDRAL_VERSION "\n";

outcome usage_error(const std::string& why) {
    return {{}, dos::usage_refusal("tindral-query", why, usage_text), 2};
}

// The numbers of the words of a list that build_list made, in list order.
std::vector<int> listed(const std::vector<std::int16_t>& list, int n) {
    std::vector<int> numbers;
    numbers.reserve(static_cast<std::size_t>(n));
    // Slot 0 of the list is skipped: for n = 3 the slots 1, 2 and 3 are read, so the list must
    // hold n + 1 elements.
    for (int i = 1; i <= n; ++i) numbers.push_back(list[static_cast<std::size_t>(i)]);
    return numbers;
}

// The output of a key that does not occur: no words, or, counted, none at all.
std::string empty_list(const options& o) {
    return o.count ? std::string() : empty_answer(o.format);
}

outcome count_of(long n) {
    return {std::to_string(n) + "\n", {}, 0};
}

outcome answer(const options& o, database& db, const installed_files& installed) {
    using tindral::index_kind;
    const index_kind kind = o.keys_of ? *o.keys_of : o.kind ? *o.kind : index_kind::rand;
    std::optional<std::string> data_dir = o.data_dir;
    if (o.db) data_dir = *o.db == "sound" ? installed.sound_dir : installed.spelling_dir;
    // The rhymes of a word are by sound where nothing here names other data.
    if (auto refused =
            db.load(data_dir, o.word ? installed.default_sound_dir : installed.default_dir))
        return {{}, std::move(*refused), 1};
    const tindral::database& p = db.data();
    // The random draws are seeded by --seed, else by the clock.
    const std::uint64_t seed = o.seed ? *o.seed : dos::system_clock().now_ns();

    if (o.keys_of) {
        const tindral::index_table& t = p.index_of(kind);
        if (o.count) return count_of(t.index_count);
        return {key_rows(p, kind, o.format), {}, 0};
    }
    if (o.word) return word_answer(o, p.words, p.index_of(*o.kind), installed);
    if (o.all) {
        if (o.count) return count_of(p.words.word_count);
        measure_source measures(p.words, installed.frequency_table, installed.phoneme_table);
        return {all_rows(p.words, measures, o.format), {}, 0};
    }
    int n = p.words.word_count;
    int found = 0;
    index_kind list_kind = kind;
    if (o.kind) {
        // A key with a character that code page 437 lacks is no key of the data.
        if (!typable_key(o.key)) return {empty_list(o), {}, 1};
        found = tindral::search(p.index_of(kind), lookup_key(o.key));
        if (found == 0) return {empty_list(o), missing_key_notice(o, p.words, installed), 1};
        n = p.index_of(kind).index_size[static_cast<std::size_t>(found)];
    }
    if (o.random && (o.outside || o.sets || o.inside || !o.match.empty()))
        return sets_answer(o, p.words, p.index_of(kind), found, seed, installed);
    if (o.random && *o.random == 0) {
        // --random all: as many as the key has.
        list_kind = index_kind::rand;
    } else if (o.random) {
        if (*o.random > p.words.word_count)
            return {{},
                    "tindral-query: --random " + std::to_string(*o.random) +
                        " is more words than the " + std::to_string(p.words.word_count) +
                        " of the data\n",
                    2};
        list_kind = index_kind::rand;
        n = *o.random;
    }
    if (o.count) return count_of(n);
    std::vector<std::int16_t> list(tindral::max_words + 1);
    std::mt19937_64 rng;
    const int filled = tindral::build_list(p, list_kind, found, n, list, rng, seed);
    measure_source measures(p.words, installed.frequency_table, installed.phoneme_table);
    return {word_rows(p.words, listed(list, filled), measures, o.format), {}, 0};
}

} // namespace

outcome run(const std::vector<std::string>& args, const installed_files& installed) {
    const parsed cmd = parse_command_line(args);
    if (!cmd.error.empty()) return usage_error(cmd.error);
    if (cmd.opts.help) return {help_text(), {}, 0};
    if (cmd.opts.version) return {version_text, {}, 0};

    database db;
    try {
        return answer(cmd.opts, db, installed);
    } catch (const std::bad_alloc&) {
        return {{}, "tindral-query: out of memory\n", 1};
    }
}

} // namespace query
