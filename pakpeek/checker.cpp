#include "pakpeek/checker.h"

#include "pakpeek/command_line.h"
#include "pakpeek/options.h"
#include "pakpeek/report.h"
#include "pakpeek/response_file.h"
#include "pakpeek/run_state.h"
#include "pakpeek/search.h"
#include "platform/text_case.h"

namespace pakpeek {

int run(const std::vector<std::string>& args, const dos::drive& disk, std::ostream& out,
        std::ostream& err) {
    run_state state(disk, out, err);
    const run_options opt = parse_options(args);
    if (!opt.refusal.empty()) {
        err << opt.refusal;
        return failure_status;
    }
    if (opt.version && !opt.help) {
        write_version(out);
        return out ? 0 : failure_status;
    }
    state.recursive = opt.recursive;
    state.format = opt.format;
    const bool text = opt.format == output_format::text;
    const std::vector<std::string> patterns = command_patterns(opt.rest);
    if (text || opt.help || patterns.empty()) write_opening(out);
    if (opt.help || patterns.empty()) {
        write_help(out);
        if (opt.help) write_usage(out);
        return out ? 0 : failure_status;
    }
    for (const std::string& pattern : patterns) {
        if (state.output_lost()) break;
        if (pattern.front() == '@')
            read_response_file(state, std::string_view(pattern).substr(1));
        else
            check_pattern(state, dos::upper_case(pattern), pattern);
    }
    // The reports for other programs have no summary; the exit status is the same.
    const int status =
        text && !state.output_lost() ? finish_run(state) : exit_status(state.lz_count);
    return state.output_lost() ? failure_status : status;
}

} // namespace pakpeek
