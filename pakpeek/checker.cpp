#include "pakpeek/checker.h"

#include "pakpeek/archives.h"
#include "pakpeek/command_line.h"
#include "pakpeek/options.h"
#include "pakpeek/parallel.h"
#include "pakpeek/report.h"
#include "pakpeek/response_file.h"
#include "pakpeek/run_state.h"
#include "pakpeek/search.h"
#include "pakpeek/summary.h"
#include "platform/system/process_tuning.h"
#include "platform/text/field_escapes.h"
#include "platform/text/text_case.h"

#include <memory>
#include <new>

namespace pakpeek {

namespace {

// Every pattern and response file in order; a JSON array is closed even when the run runs
// out of memory on the way, so that what it wrote stays one document.
void check_patterns(run_state& state, const std::vector<std::string>& patterns) {
    const bool array = state.format == output_format::json;
    if (array) state.out << dos::json_array_start();
    try {
        for (const std::string& pattern : patterns) {
            if (state.output_lost()) break;
            if (pattern.front() == '@') {
                // A response file's own line on err comes after what the patterns before it
                // found, and its lines are walked apart from the words around it.
                flush_patterns(state);
                read_response_file(state, std::string_view(pattern).substr(1));
                flush_patterns(state);
            } else {
                check_pattern(state, dos::upper_case(pattern), pattern);
            }
        }
        if (!state.output_lost()) flush_patterns(state);
        // What the jobs read goes out within the array too.
        if (state.work) state.work->drain();
    } catch (const std::bad_alloc&) {
        if (array) state.out << dos::json_array_end(state.records);
        throw;
    }
}

// The end of a report for other programs: the totals only when asked (in JSON the array's
// last element), and the JSON array's closing bracket.
void finish_records(run_state& state) {
    std::string totals;
    if (state.summary)
        totals = state.format == output_format::tsv ? tsv_summary(state.totals)
                                                    : json_summary(state.totals);
    if (state.format == output_format::json) {
        if (!totals.empty()) {
            totals.pop_back();
            totals.insert(0, dos::json_array_lead(state.records++));
        }
        totals += dos::json_array_end(state.records);
    }
    state.out << totals;
}

} // namespace

int run(const std::vector<std::string>& args, const dos::drive& disk, std::ostream& out,
        std::ostream& err, bool utf8_names) {
    const run_options opt = parse_options(args);
    if (!opt.refusal.empty()) {
        err << opt.refusal;
        return failure_status;
    }
    if (opt.version && !opt.help) {
        write_version(out);
        return out ? 0 : failure_status;
    }
    // With jobs on other threads, each write of the run's own first writes out what the
    // jobs given before it found.
    const unsigned jobs = opt.jobs != 0 ? opt.jobs : default_jobs();
    ordered_work* work = nullptr;
    settle_first out_buf(out.rdbuf(), work), err_buf(err.rdbuf(), work);
    std::ostream settled_out(&out_buf), settled_err(&err_buf);
    run_state state(disk, jobs > 1 ? settled_out : out, jobs > 1 ? settled_err : err);
    ordered_work pool(state, out, err, jobs);
    work = &pool;
    state.work = &pool;
    state.utf8_names = utf8_names;
    state.recursive = opt.recursive;
    state.format = opt.format;
    state.identify = opt.identify;
    state.summary = opt.summary;
    std::unique_ptr<archive_library> archive_lib;
    if (opt.archives) {
        // Archives grow and free the heap around every one of them: freed memory is kept.
        // Other runs keep the heap's own thresholds, so that the room of a large folder's
        // matches, mostly untouched, costs no memory.
        dos::keep_freed_memory();
        archive_lib = std::make_unique<archive_library>();
        if (!archive_lib->error().empty()) {
            err << "pakpeek: --archives needs libarchive: " << printable(archive_lib->error())
                << "\n";
            return failure_status;
        }
        state.archives = true;
        state.archive_lib = archive_lib.get();
        state.archive_budget = opt.archive_budget_mib << 20;
    }
    const bool text = opt.format == output_format::text;
    const std::vector<std::string> patterns = command_patterns(opt.rest);
    if (text || opt.help || patterns.empty()) write_opening(out);
    if (opt.help || patterns.empty()) {
        write_help(out);
        if (opt.help) write_usage(out);
        return out ? 0 : failure_status;
    }
    check_patterns(state, patterns);
    pool.drain();
    if (state.output_lost()) return failure_status;
    int status = exit_status(state.lz_count);
    if (text) {
        status = finish_run(state);
        const std::string note = state.summary && state.pattern_examined != 0
                                     ? status_note(state.lz_count)
                                     : std::string();
        if (!note.empty()) out << note << "\r\n";
    } else {
        finish_records(state); // the exit status is the same
    }
    return state.output_lost() || state.incomplete ? failure_status : status;
}

} // namespace pakpeek
