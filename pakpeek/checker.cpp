#include "pakpeek/checker.h"

#include "pakpeek/command_line.h"
#include "pakpeek/report.h"
#include "pakpeek/response_file.h"
#include "pakpeek/run_state.h"
#include "pakpeek/search.h"
#include "platform/text_case.h"

namespace pakpeek {

int run(const std::vector<std::string>& args, const dos::drive& disk, std::ostream& out,
        std::ostream& err) {
    run_state state(disk, out, err);
    write_opening(out);
    const std::vector<std::string> patterns = command_patterns(args);
    if (patterns.empty()) {
        write_help(out);
        return 0;
    }
    for (const std::string& pattern : patterns) {
        if (pattern.front() == '@')
            read_response_file(state, std::string_view(pattern).substr(1));
        else
            check_pattern(state, dos::upper_case(pattern), pattern);
    }
    return finish_run(state);
}

} // namespace pakpeek
