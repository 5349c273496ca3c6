#include "pakpeek/tree.h"

#include "pakpeek/report.h"
#include "platform/files/open_dir.h"

#include <optional>
#include <string>
#include <vector>

namespace pakpeek {

namespace {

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
    std::vector<walked_pattern>& patterns;
    std::string dir, given_dir; // the directory part walked so far, both ways
    char separator;             // the one that the patterns use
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

    void cut_back(const level& l) {
        dir.resize(l.dir_size);
        given_dir.resize(l.given_size);
        host.resize(l.host_size);
    }

    // Searches an open directory for every pattern and lists the directories in it; false
    // (said) when it cannot be read. open_error is why it could not be opened, if so.
    bool visit(level& l, int open_error, walked_check below) {
        const int read_error = open_error == 0 ? l.dir.read(listing) : open_error;
        if (read_error != 0) listing.clear();
        std::optional<dos::listing_index> index;
        // Looking names up in a listing by hash pays once a few are looked up.
        if (patterns.size() > 4) index.emplace(listing);
        const walked_dir w{l.dir,     listing, read_error == 0,          dir,
                           given_dir, host,    index ? &*index : nullptr};
        if (open_error == 0)
            for (walked_pattern& p : patterns) {
                if (state.output_lost()) break;
                state.pattern_found = &p.found;
                p.found = below(state, w, p.name, p.given_name) || p.found;
            }
        state.pattern_found = nullptr;
        if (read_error != 0) {
            passed_over(dir, read_error);
            return false;
        }
        l.dir.subdirs(listing, sub_entries);
        l.subs.reserve(sub_entries.size());
        for (const dos::dir_entry* s : sub_entries) l.subs.push_back({s->dos.str(), s->host});
        return true;
    }

    void run(dir_check check, walked_check below) {
        std::vector<level> path;
        path.emplace_back();
        const int e = path.back().dir.open(state.disk, dir);
        host = path.back().dir.host_path();
        // A directory that is not there may still be a directory inside an archive: each
        // pattern is searched as without the walk.
        if (e == dos::err::path_not_found || e == dos::err::file_not_found) {
            for (walked_pattern& p : patterns)
                p.found = check(state, dir + p.name, given_dir + p.given_name) || p.found;
            return;
        }
        if (!visit(path.back(), e, below)) return;
        while (!path.empty() && !state.output_lost()) {
            level& l = path.back();
            if (l.next == l.subs.size()) {
                cut_back(l);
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
                cut_back(child); // gone since it was listed
                continue;
            }
            if (!visit(child, open_error, below)) {
                cut_back(child);
                continue;
            }
            if (path.size() >= handles_kept) path[path.size() - handles_kept].dir.release();
            path.push_back(std::move(child));
        }
    }
};

} // namespace

void check_tree(run_state& state, std::string_view dir, std::string_view given_dir,
                std::vector<walked_pattern>& patterns, dir_check check, walked_check below) {
    walk w{state,
           patterns,
           std::string(dir),
           std::string(given_dir),
           dir.ends_with('/') ? '/' : '\\',
           {},
           {},
           {}};
    state.typed_dir = dir.size();
    w.run(check, below);
    state.typed_dir = std::string::npos;
}

} // namespace pakpeek
