#include "platform/files/drive.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace dos {

namespace {

bool is_dir(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// Folders are taken to stay where they were found while the program runs: the twelve files
// of a data directory, opened one after the other, cost twelve opens, not a look at every
// folder of the path each time. The bound keeps a walk over a large tree from holding all.
struct drive::folder_memo {
    static constexpr std::size_t most = 4096;
    // By the host directory a path starts from, a NUL, and the path's components each
    // followed by a backslash, as given.
    std::unordered_map<std::string, std::string> host_dirs;
    // By the host path of a folder.
    std::unordered_map<std::string, std::string> dos_names;

    static void put(std::unordered_map<std::string, std::string>& m, const std::string& key,
                    const std::string& value) {
        if (m.size() >= most) m.clear();
        m.insert_or_assign(key, value);
    }
};

drive::drive(std::string host_root) : memo_(std::make_shared<folder_memo>()) {
    if (char* real = realpath(host_root.c_str(), nullptr)) {
        root_ = real;
        std::free(real);
    } else {
        root_ = std::move(host_root);
        while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    }
}

namespace {

// Where relative names start. named: the working directory as host components below
// root (none when it lies outside). Otherwise it cannot be named (deleted while the program
// runs, or deeper than PATH_MAX) and is reached only by relative host paths, which the
// kernel resolves from the working directory itself, as openat(AT_FDCWD, ...) does.
struct working_dir {
    bool named = true;
    std::vector<std::string> components;
};

working_dir find_working_dir(const std::string& root) {
    working_dir out;
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) {
        out.named = false;
        return out;
    }
    std::string_view cwd(buf);
    if (root == "/")
        cwd.remove_prefix(1);
    else if (cwd.size() > root.size() && cwd.substr(0, root.size()) == root &&
             cwd[root.size()] == '/')
        cwd.remove_prefix(root.size() + 1);
    else
        return out;
    while (!cwd.empty()) {
        const auto slash = cwd.find('/');
        if (slash != 0) out.components.emplace_back(cwd.substr(0, slash));
        if (slash == std::string_view::npos) break;
        cwd.remove_prefix(slash + 1);
    }
    return out;
}

} // namespace

std::string drive::current_dir() const {
    const working_dir wd = find_working_dir(root_);
    // A relative name, which every call resolves from the working directory itself.
    if (!wd.named) return "C:.";
    std::string out = "C:\\";
    std::string dir = root_;
    // The path as a DOS path leads back here: each folder named is kept for resolving it.
    std::string key = root_;
    key += '\0';
    bool keep = true, first = true;
    for (const std::string& c : wd.components) {
        std::string folder = host_join(dir, c), name;
        if (auto known = memo_->dos_names.find(folder); known != memo_->dos_names.end()) {
            name = known->second;
        } else if (dos_name_read_once(dir, c, name) == 0) {
            folder_memo::put(memo_->dos_names, folder, name);
        } else {
            name = host_to_dos_text(c);
        }
        if (!first) out += '\\';
        out += name;
        first = false;
        // A short name without "~" leads back to its own folder (a byte-smaller spelling of
        // it would own it); an alias does unless it is the exact name of another entry.
        keep = keep && std::all_of(name.begin(), name.end(),
                                   [](char ch) { return static_cast<unsigned char>(ch) < 128; });
        if (keep && (name.find('~') != std::string::npos || !is_short_name(name))) {
            struct stat st;
            keep = name == c || lstat(host_join(dir, name).c_str(), &st) != 0;
        }
        if (keep) {
            key.append(name).append(1, '\\');
            folder_memo::put(memo_->host_dirs, key, folder);
        }
        dir = std::move(folder);
    }
    return out;
}

int drive::resolve_parent(std::string_view dos_path_text, std::string& host_dir,
                          std::string& last) const {
    dos_path p;
    if (int e = parse_dos_path(dos_path_text, p)) return e;
    std::string dir = root_;
    if (!p.absolute) {
        // Below the host's own root the working directory is reached most directly by
        // relative host paths, which the kernel resolves from it without naming it (also
        // when it cannot be named), and ".." stops at "/" by itself. Below another root,
        // a directory that cannot be named may lie outside the drive.
        if (root_ == "/") {
            dir.assign(1, '.');
            for (std::size_t i = 0; i < p.ups; ++i) dir.append("/..");
        } else {
            working_dir wd = find_working_dir(root_);
            if (!wd.named) return err::path_not_found;
            wd.components.resize(wd.components.size() - std::min(p.ups, wd.components.size()));
            for (const std::string& c : wd.components) dir = host_join(dir, c);
        }
    }
    last.clear();
    if (p.components.empty()) {
        host_dir = dir;
        return 0;
    }
    last = p.components.back();
    p.components.pop_back();

    if (p.components.empty()) {
        host_dir = std::move(dir);
        return 0;
    }
    // A path from the working directory by a relative host path is not kept: the working
    // directory may change.
    const bool keep = dir.front() == '/';
    std::string key = dir;
    key += '\0';
    for (const std::string& c : p.components) key.append(c).append(1, '\\');
    if (keep) {
        if (auto known = memo_->host_dirs.find(key); known != memo_->host_dirs.end()) {
            host_dir = known->second;
            return 0;
        }
    }
    // The usual case, every component given by its exact host name, takes one stat.
    std::string exact = dir;
    for (const std::string& c : p.components) exact = host_join(exact, c);
    if (is_dir(exact)) {
        if (keep) folder_memo::put(memo_->host_dirs, key, exact);
        host_dir = exact;
        return 0;
    }
    key.resize(dir.size() + 1);
    for (const std::string& c : p.components) {
        key.append(c).append(1, '\\');
        if (keep) {
            if (auto known = memo_->host_dirs.find(key); known != memo_->host_dirs.end()) {
                dir = known->second;
                continue;
            }
        }
        std::string name;
        if (int e = find_entry(dir, c, name))
            return e == err::file_not_found ? err::path_not_found : e;
        dir = host_join(dir, name);
        if (!is_dir(dir)) return err::path_not_found;
        if (keep) folder_memo::put(memo_->host_dirs, key, dir);
    }
    host_dir = dir;
    return 0;
}

std::string drive::absolute(const std::string& host_path) {
    if (host_path.empty() || host_path.front() == '/') return host_path;
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return host_path;
    std::string_view rest(host_path);
    if (rest == ".") return buf;
    if (rest.substr(0, 2) == "./") rest.remove_prefix(2);
    return host_join(buf, rest);
}

int drive::resolve(std::string_view dos_path_text, std::string& host_path) const {
    struct stat st;
    return resolve_stat(dos_path_text, host_path, st, false);
}

int drive::resolve_stat(std::string_view dos_path_text, std::string& host_path, struct stat& st,
                        bool stat_dir) const {
    // A folder that current_dir or an earlier path named is known by its whole DOS path:
    // naming it again (the data directory, to lock it) reads no listing of its parent.
    if (dos_path p; parse_dos_path(dos_path_text, p) == 0 && p.absolute && !p.components.empty()) {
        std::string key = root_;
        key += '\0';
        for (const std::string& c : p.components) key.append(c).append(1, '\\');
        if (auto known = memo_->host_dirs.find(key); known != memo_->host_dirs.end()) {
            host_path = known->second;
            if (stat_dir && stat(host_path.c_str(), &st) != 0) return dos_error_from_errno(errno);
            return 0;
        }
    }
    std::string dir, last;
    if (int e = resolve_parent(dos_path_text, dir, last)) return e;
    if (last.empty()) {
        host_path = dir;
        if (stat_dir && stat(dir.c_str(), &st) != 0) return dos_error_from_errno(errno);
        return 0;
    }
    // The exact host name first: one stat when it names a live entry, as it mostly does.
    // Else the name as a DOS name; but where the exact name is a dead link, it is that
    // link, and no other spelling counts.
    std::string name = host_join(dir, last);
    if (stat(name.c_str(), &st) == 0) {
        host_path = std::move(name);
        return 0;
    }
    if (int e = find_entry(dir, last, name, false)) return e;
    struct stat link;
    if (name != last && lstat(host_join(dir, last).c_str(), &link) == 0) return err::file_not_found;
    if (stat(host_join(dir, name).c_str(), &st) != 0) return err::file_not_found; // a dead link
    host_path = host_join(dir, name);
    return 0;
}

int drive::find_file(std::string_view dos_path_text, std::string& host_dir, std::string& host_name,
                     input_file* open, int* open_error) const {
    std::string dir, last;
    if (int e = resolve_parent(dos_path_text, dir, last)) return e;
    if (last.empty()) return err::file_not_found;
    // The exact host name first; when that is no regular file, the name as a DOS name.
    std::string name = last;
    struct stat st;
    if (stat(host_join(dir, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (int e = find_entry(dir, last, name, false)) return e;
        if (stat(host_join(dir, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return err::file_not_found;
    }
    if (open) {
        open->close();
        *open_error = open_regular(host_join(dir, name), *open);
    }
    host_dir = std::move(dir);
    host_name = std::move(name);
    return 0;
}

int drive::stat_exact(std::string_view dos_path_text, std::string& host_dir, std::string& host_name,
                      struct stat& st) const {
    std::string dir, last;
    if (int e = resolve_parent(dos_path_text, dir, last)) return e;
    if (last.empty() || stat(host_join(dir, last).c_str(), &st) != 0) return err::file_not_found;
    host_dir = std::move(dir);
    host_name = std::move(last);
    return 0;
}

int drive::open_stated(const std::string& host_path, const struct stat& st, input_file& out) const {
    out.close();
    const int fd = ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return dos_error_from_errno(errno);
    out.fd_ = fd;
    out.opened_ = input_file::opened{true, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    out.read_budget_ = faults_.read_fails_after;
    out.read_fault_ = faults_.read_error;
    return 0;
}

int drive::open_read(std::string_view dos_path_text, input_file& out) const {
    out.close();
    std::string host;
    // Refuse what is no regular file before opening it: opening a device can have effects
    // of its own, and a FIFO would block.
    struct stat st;
    if (int e = resolve_stat(dos_path_text, host, st, true)) return e;
    if (!S_ISREG(st.st_mode)) return err::access_denied;
    return open_regular(host, out);
}

int drive::open_regular(const std::string& host, input_file& out) const {
    // O_NONBLOCK keeps a FIFO put in the file's place since its stat from blocking, and
    // the fstat refuses it; to a regular file O_NONBLOCK means nothing, so it stays set.
    struct stat st;
    const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return dos_error_from_errno(errno);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { // replaced since the stat
        ::close(fd);
        return err::access_denied;
    }
    out.fd_ = fd;
    out.opened_ = input_file::opened{true, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    out.read_budget_ = faults_.read_fails_after;
    out.read_fault_ = faults_.read_error;
    return 0;
}

int drive::create_file(std::string_view dos_path_text, std::string_view existing,
                       output_file& out) const {
    out.abandon();
    out.failed_ = 0;
    std::string dir, last;
    if (int e = resolve_parent(dos_path_text, dir, last)) return e;
    if (last.empty()) return err::access_denied;

    std::string name, final_path;
    struct stat old {};
    bool replacing = false;
    const int found = find_entry(dir, last, name);
    if (found == 0) {
        // The file written is always one of this directory: a link of the name is replaced
        // by the new file, never written through, and the new file takes nothing from what
        // the link points to.
        final_path = host_join(dir, name);
        if (lstat(final_path.c_str(), &old) == 0 && !S_ISLNK(old.st_mode)) {
            if (!S_ISREG(old.st_mode)) return err::access_denied;
            replacing = true;
        }
    } else if (found == err::file_not_found) {
        final_path = host_join(dir, dos_text_to_host(last));
    } else {
        return found;
    }

    if (!existing.empty()) {
        if (faults_.links_fail) return err::access_denied;
        std::string existing_host;
        if (int e = resolve(existing, existing_host)) return e;
        if (int e = out.start(final_path, existing_host)) return e;
        out.modified_ns_ = -1; // its own time, and no other change of it
        plan_faults(final_path, out);
        return 0;
    }
    if (int e = out.start(final_path)) return e;
    // The old file's permissions, but never its setuid, setgid or sticky bit; a new file
    // has 0666 less the umask.
    if (replacing) {
        if (fchown(out.fd_, old.st_uid, old.st_gid) != 0) { /* keep our own ownership */
        }
        fchmod(out.fd_, old.st_mode & 0777);
    }
    out.write_budget_ = faults_.write_fails_after;
    out.write_fault_ = faults_.write_error;
    plan_faults(final_path, out);
    return 0;
}

void drive::plan_faults(const std::string& final_path, output_file& out) const {
    if (!faults_.rename_fails_for.empty() &&
        final_path.substr(final_path.rfind('/') + 1) == faults_.rename_fails_for)
        out.rename_fault_ = faults_.rename_error;
    out.between_renames_ = faults_.between_renames;
}

int drive::create(std::string_view dos_path, output_file& out) const {
    return create_file(dos_path, {}, out);
}

int drive::create_link(std::string_view dos_path, std::string_view existing_dos_path,
                       output_file& out) const {
    return create_file(dos_path, existing_dos_path, out);
}

} // namespace dos
