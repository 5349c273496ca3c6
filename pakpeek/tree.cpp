#include "pakpeek/tree.h"

#include "pakpeek/report.h"
#include "platform/open_dir.h"

#include <string>
#include <vector>

namespace pakpeek {

namespace {

// Everything up to and including the last ":", "\" or "/".
std::string_view dir_of(std::string_view pattern) {
    const std::size_t last = pattern.find_last_of(":\\/");
    return last == std::string_view::npos ? std::string_view() : pattern.substr(0, last + 1);
}

// How many directories of the path walked keep their handles. Deeper ones let theirs go and
// take them again through ".." on the way back, so that no depth runs out of descriptors.
constexpr std::size_t handles_kept = 64;

// One directory on the path walked: its handle and the directories in it still to visit.
struct level {
    dos::open_dir dir;
    std::vector<dos::subdir> subs;
    std::size_t next = 0;
    // The lengths of the path strings before it.
    std::size_t dir_size = 0, given_size = 0, host_size = 0;
};

struct walk {
    run_state& state;
    std::string_view name, given_name; // the pattern's last component, searched and as given
    std::string dir, given_dir;        // the directory part walked so far, both ways
    char separator;                    // the one that the pattern uses
    std::vector<dos::dir_entry> listing;
    std::vector<const dos::dir_entry*> sub_entries;
    std::string host; // the host path of the directory walked into

    void passed_over(std::string_view dos_dir, int e) {
        const bool memory = e == dos::err::out_of_memory;
        state.err << "pakpeek: " << printable(host.empty() ? dos_dir : dos::drive::absolute(host))
                  << (memory ? ": out of memory, passed over\n"
                             : ": directory not readable, passed over\n");
        if (memory) state.incomplete = true;
        ++state.totals.passed_over;
    }

    // The directories of an open level, in the order they are visited; false (said) when
    // it cannot be listed.
    bool list(level& l, int e) {
        if (e == 0) e = l.dir.read(listing);
        if (e == 0) {
            l.dir.subdirs(listing, sub_entries);
            l.subs.reserve(sub_entries.size());
            for (const dos::dir_entry* s : sub_entries) l.subs.push_back({s->dos.str(), s->host});
            return true;
        }
        passed_over(dir, e);
        return false;
    }

    bool run(dir_check check, walked_check below) {
        bool found = check(state, dir + std::string(name), given_dir + std::string(given_name));
        std::vector<level> path;
        path.emplace_back();
        const int e = path.back().dir.open(state.disk, dir);
        host = path.back().dir.host_path();
        // A directory that is not there was searched for nothing, as without the walk.
        if (e == dos::err::path_not_found || e == dos::err::file_not_found) return found;
        if (!list(path.back(), e)) return found;
        while (!path.empty() && !state.output_lost()) {
            level& l = path.back();
            if (l.next == l.subs.size()) {
                dir.resize(l.dir_size);
                given_dir.resize(l.given_size);
                host.resize(l.host_size);
                if (path.size() > 1) {
                    level& up = path[path.size() - 2];
                    // Its handle was let go on the way down: the same folder again, or none.
                    if (!up.dir.is_open() && up.dir.reopen_from(l.dir) != 0) {
                        passed_over(dir, dos::err::path_not_found);
                        up.next = up.subs.size();
                    }
                }
                path.pop_back();
                continue;
            }
            const dos::subdir sub = l.subs[l.next++];
            level child;
            child.dir_size = dir.size();
            child.given_size = given_dir.size();
            child.host_size = host.size();
            host = dos::host_join(host, sub.host);
            dir += sub.dos;
            dir += separator;
            given_dir += sub.dos;
            given_dir += separator;
            const int open_error = child.dir.open_sub(l.dir, sub.host);
            if (open_error == dos::err::path_not_found || open_error == dos::err::file_not_found) {
                dir.resize(child.dir_size); // gone since it was listed
                given_dir.resize(child.given_size);
                host.resize(child.host_size);
                continue;
            }
            const int read_error = open_error == 0 ? child.dir.read(listing) : open_error;
            if (read_error != 0) listing.clear();
            const walked_dir w{child.dir, listing, read_error == 0, dir, given_dir, host};
            if (open_error == 0) found = below(state, w, name, given_name) || found;
            if (read_error != 0) {
                passed_over(dir, read_error);
                dir.resize(child.dir_size);
                given_dir.resize(child.given_size);
                host.resize(child.host_size);
                continue;
            }
            child.dir.subdirs(listing, sub_entries);
            child.subs.reserve(sub_entries.size());
            for (const dos::dir_entry* s : sub_entries)
                child.subs.push_back({s->dos.str(), s->host});
            if (path.size() >= handles_kept) path[path.size() - handles_kept].dir.release();
            path.push_back(std::move(child));
        }
        return found;
    }
};

} // namespace

bool check_tree(run_state& state, std::string_view pattern, std::string_view as_given,
                dir_check check, walked_check below) {
    // Like the search, the walk sees a pattern up to its first NUL.
    pattern = pattern.substr(0, pattern.find('\0'));
    as_given = as_given.substr(0, as_given.find('\0'));
    const std::string_view dir = dir_of(pattern), given_dir = dir_of(as_given);
    walk w{state,
           pattern.substr(dir.size()),
           as_given.substr(given_dir.size()),
           std::string(dir),
           std::string(given_dir),
           dir.ends_with('/') ? '/' : '\\',
           {},
           {},
           {}};
    state.typed_dir = dir.size();
    const bool found = w.run(check, below);
    state.typed_dir = std::string::npos;
    return found;
}

} // namespace pakpeek
