#include "query/run.h"

#include "platform/program_end.h"
#include "project_version.h"
#include "query/answer.h"
#include "query/database.h"
#include "query/options.h"
#include "query/word_answers.h"
#include "tindral/lookup/indexes.h"
#include "tindral/lookup/lists.h"
#include "tindral/words/code_positions.h"

#include <new>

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
    if (o.word) return word_answer(o, p.words, p.index_of(*o.kind), installed);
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
    if (o.random && (o.outside || o.sets))
        return sets_answer(o, p.words, p.index_of(kind), found, p.clk.now_ns());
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
    return {word_rows(p.words, listed(p, tindral::build_list(p, n)), o.format), {}, 0};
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
