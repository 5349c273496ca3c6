#include "pakpeek/checker.h"

#include "pakpeek/command_line.h"
#include "pakpeek/report.h"
#include "pakpeek/response_file.h"
#include "pakpeek/run_state.h"
#include "pakpeek/search.h"

namespace pakpeek {

int run(const std::vector<std::string>& args, const dos::drive& disk, std::ostream& out) {
    run_state state(disk, out);
    write_opening(out);
    const std::string command_text = make_command_text(args);
    if (command_text.empty()) {
        write_help(out);
        return 0;
    }
    std::size_t word_position = 0;
    std::string_view word;
    while (next_word(command_text, word_position, word)) {
        if (word.front() == '@')
            read_response_file(state, word.substr(1));
        else
            check_spec(state, word);
    }
    return finish_run(state);
}

} // namespace pakpeek
