#include "pakpeek/tree.h"

#include "pakpeek/report.h"
#include "platform/dos_tree.h"

#include <string>
#include <vector>

namespace pakpeek {

namespace {

// Everything up to and including the last ":", "\" or "/".
std::string_view dir_of(std::string_view pattern) {
    const std::size_t last = pattern.find_last_of(":\\/");
    return last == std::string_view::npos ? std::string_view() : pattern.substr(0, last + 1);
}

struct walk {
    run_state& state;
    dir_check check;
    std::string_view name, given_name; // the pattern's last component, searched and as given
    std::string dir, given_dir;        // the directory part walked so far, both ways
    char separator;                    // the one that the pattern uses

    bool visit() {
        bool found = check(state, dir + std::string(name), given_dir + std::string(given_name));
        std::string host_dir;
        std::vector<dos::subdir> subs;
        int e = state.disk.resolve(dir, host_dir);
        if (e == 0) e = dos::list_subdirs(state.disk, host_dir, subs);
        // A directory that is not there was searched for nothing, as without the walk.
        if (e == dos::err::path_not_found || e == dos::err::file_not_found) return found;
        if (e != 0) {
            const bool memory = e == dos::err::out_of_memory;
            state.err << "pakpeek: "
                      << printable(host_dir.empty() ? dir : dos::drive::absolute(host_dir))
                      << (memory ? ": out of memory, passed over\n"
                                 : ": directory not readable, passed over\n");
            if (memory) state.incomplete = true;
            ++state.totals.passed_over;
            return found;
        }
        for (const dos::subdir& sub : subs) {
            if (state.output_lost()) break;
            const std::size_t dir_size = dir.size(), given_size = given_dir.size();
            dir += sub.dos;
            dir += separator;
            given_dir += sub.dos;
            given_dir += separator;
            found = visit() || found;
            dir.resize(dir_size);
            given_dir.resize(given_size);
        }
        return found;
    }
};

} // namespace

bool check_tree(run_state& state, std::string_view pattern, std::string_view as_given,
                dir_check check) {
    // Like the search, the walk sees a pattern up to its first NUL.
    pattern = pattern.substr(0, pattern.find('\0'));
    as_given = as_given.substr(0, as_given.find('\0'));
    const std::string_view dir = dir_of(pattern), given_dir = dir_of(as_given);
    walk w{state,
           check,
           pattern.substr(dir.size()),
           as_given.substr(given_dir.size()),
           std::string(dir),
           std::string(given_dir),
           dir.ends_with('/') ? '/' : '\\'};
    state.typed_dir = dir.size();
    const bool found = w.visit();
    state.typed_dir = std::string::npos;
    return found;
}

} // namespace pakpeek
