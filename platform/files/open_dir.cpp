/*
 * Holds directories open as descriptors, and lists, looks up and opens the names in them relative
 * to those descriptors. Every way of opening ends in take(), which checks for a directory and
 * records its device and inode numbers, except reopen_from, which compares against the numbers
 * recorded before. read() fills a listing, and subdirs, find_file and the index classes hand out
 * pointers into it, so it must stay unchanged while they are in use. find_file gives the same
 * answer through a listing_index as by its own pass over the entries.
 */
#include "platform/files/open_dir.h"

#include "platform/text/text_case.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {
// O_DIRECTORY makes the open itself fail on a name that is no directory, and O_CLOEXEC keeps the
// handle out of programs started by exec.
constexpr int dir_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;
// For a directory that may be entered but not read: its names can still be opened.
constexpr int path_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// O_NONBLOCK matters before the type is known: opening a FIFO for reading would otherwise wait for
// a writer, while open_file gets its handle at once and refuses it by fstat.
constexpr int file_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
} // namespace

open_dir::open_dir(open_dir&& o) noexcept
    : fd_(o.fd_), host_(std::move(o.host_)), dev_(o.dev_), ino_(o.ino_) {
    // With -1 left behind, the destructor of the moved-from object closes nothing; otherwise one
    // descriptor would be closed twice.
    o.fd_ = -1;
}

open_dir& open_dir::operator=(open_dir&& o) noexcept {
    if (this != &o) {
        release();
        fd_ = o.fd_;
        host_ = std::move(o.host_);
        dev_ = o.dev_;
        ino_ = o.ino_;
        o.fd_ = -1;
    }
    return *this;
}

open_dir::~open_dir() {
    release();
}

void open_dir::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Owns fd whatever the outcome: on failure it is closed here, so callers must not close it again.
// The old handle is let go only after the checks pass, so a failed take leaves fd_, dev_ and ino_
// as they were.
bool open_dir::take(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    release();
    fd_ = fd;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    return true;
}

int open_dir::open(const drive& d, std::string_view dos_dir) {
    std::string host;
    if (int e = d.resolve(dos_dir, host)) return e == err::file_not_found ? err::path_not_found : e;
    // Set before opened() runs, which reads host_ for its second attempt. An empty host path means
    // the current directory, hence ".".
    host_ = host;
    return opened(::open(host.empty() ? "." : host.c_str(), dir_flags));
}

int open_dir::open_same(int dir_fd) {
    // Opening "." gives a handle with a read position of its own; a dup would share the position
    // of dir_fd.
    const int fd = ::openat(dir_fd, ".", dir_flags);
    if (fd < 0) return dos_error_from_errno(errno);
    return take(fd) ? 0 : err::path_not_found;
}

int open_dir::open_copy(const descriptor_source& source, int dir_fd) {
    const int fd = source.copy(dir_fd);
    if (fd < 0) return dos_error_from_errno(errno);
    return take(fd) ? 0 : err::path_not_found;
}

int open_dir::open_host(const std::string& host_dir) {
    host_ = host_dir;
    return opened(::open(host_.empty() ? "." : host_.c_str(), dir_flags));
}

// Expects the result of an open just made, with errno untouched since: EACCES leads to a second
// attempt with path_flags, which needs no read permission on the directory.
int open_dir::opened(int fd) {
    if (fd < 0 && errno == EACCES) fd = ::open(host_.empty() ? "." : host_.c_str(), path_flags);
    if (fd < 0) {
        const int e = dos_error_from_errno(errno);
        return e == err::file_not_found ? err::path_not_found : e;
    }
    if (!take(fd)) return err::path_not_found;
    return 0;
}

int open_dir::open_sub(const open_dir& parent, const std::string& host_name) {
    int fd = ::openat(parent.fd_, host_name.c_str(), dir_flags | O_NOFOLLOW);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(parent.fd_, host_name.c_str(), path_flags | O_NOFOLLOW);
    if (fd < 0) {
        // O_NOFOLLOW can make a symbolic link fail with ELOOP; as ENOTDIR it counts like any other
        // name that is no directory.
        const int e = errno == ELOOP ? ENOTDIR : errno;
        const int dos_e = dos_error_from_errno(e);
        return dos_e == err::file_not_found ? err::path_not_found : dos_e;
    }
    if (!take(fd)) return err::path_not_found;
    return 0;
}

int open_dir::reopen_from(const open_dir& child) {
    const int fd = ::openat(child.fd_, "..", dir_flags);
    if (fd < 0) return dos_error_from_errno(errno);
    struct stat st;
    // Device and inode number together identify a directory, so a ".." that leads elsewhere
    // because child was moved is refused. On refusal the handle held so far is kept.
    if (fstat(fd, &st) != 0 || st.st_dev != dev_ || st.st_ino != ino_) {
        ::close(fd);
        return err::path_not_found;
    }
    release();
    fd_ = fd;
    return 0;
}

int open_dir::read(std::vector<dir_entry>& out) const {
    out.clear();
    // A handle of its own, so that the listing's position is not this one's.
    const int fd = ::openat(fd_, ".", dir_flags);
    // A directory held through path_flags fails here, since this open asks for read permission.
    if (fd < 0) return dos_error_from_errno(errno);
    return read_entries(fd, out, true);
}

void open_dir::subdirs(const std::vector<dir_entry>& entries,
                       std::vector<const dir_entry*>& out) const {
    out.clear();
    for (const dir_entry& e : entries) {
        bool is_dir = e.type == entry_type::directory;
        if (e.type == entry_type::unknown) {
            // The file system did not say; a stat that does not follow links does.
            struct stat st;
            is_dir =
                fstatat(fd_, e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (is_dir) out.push_back(&e);
    }
    std::sort(out.begin(), out.end(),
              [](const dir_entry* a, const dir_entry* b) { return a->dos < b->dos; });
}

void host_order::make(const std::vector<dir_entry>& entries) {
    sorted_.clear();
    sorted_.reserve(entries.size());
    for (const dir_entry& e : entries) sorted_.push_back(&e);
    std::sort(sorted_.begin(), sorted_.end(),
              [](const dir_entry* a, const dir_entry* b) { return a->host < b->host; });
    next_ = 0;
}

const dir_entry* host_order::find(std::string_view host) {
    // With A, B, C sorted, finding A leaves next_ at 1, so B is met by this one comparison. A miss
    // also moves next_: looking for BB stops the binary search at C, and a following C is again
    // found at once.
    if (next_ < sorted_.size() && sorted_[next_]->host == host) return sorted_[next_++];
    const auto it = std::lower_bound(
        sorted_.begin(), sorted_.end(), host,
        [](const dir_entry* e, std::string_view h) { return std::string_view(e->host) < h; });
    next_ = static_cast<std::size_t>(it - sorted_.begin());
    if (it == sorted_.end() || (*it)->host != host) return nullptr;
    ++next_;
    return *it;
}

const dir_entry* listing_index::exact(std::string_view host) {
    if (!hosts_made_) {
        hosts_.make(entries_);
        hosts_made_ = true;
    }
    return hosts_.find(host);
}

const dir_entry* listing_index::by_dos(std::string_view up) {
    if (!dos_made_) {
        dos_.reserve(entries_.size());
        // emplace keeps the first entry of a name, as the pass over the entries does.
        for (const dir_entry& e : entries_) dos_.emplace(std::string_view(e.dos), &e);
        dos_made_ = true;
    }
    const auto it = dos_.find(up);
    return it == dos_.end() ? nullptr : it->second;
}

const dir_entry* listing_index::by_upper(const std::string& up) {
    if (!upper_made_) {
        for (const dir_entry& e : entries_)
            for (const std::string& key :
                 {upper_case(e.host), upper_case(host_to_dos_text(e.host))}) {
                auto [it, fresh] = upper_.try_emplace(key, &e);
                // Several entries can share a key, and the byte-smallest host name wins whatever
                // the listing's order: "readme" and "Readme" both give "README", and "Readme" is
                // kept because 'R' sorts before 'r'.
                if (!fresh && e.host < it->second->host) it->second = &e;
            }
        upper_made_ = true;
    }
    const auto it = upper_.find(up);
    return it == upper_.end() ? nullptr : it->second;
}

int open_dir::find_file(const std::vector<dir_entry>& entries, std::string_view name,
                        const dir_entry*& out, listing_index* index) const {
    out = nullptr;
    // The listing's type stands for a regular file; a link or an unknown type asks.
    const auto regular = [&](const dir_entry& e) {
        if (e.type == entry_type::regular) return true;
        struct stat st;
        // Flags of 0 follow a link to its target, so a link whose target is gone fails the stat
        // and counts as not regular.
        return fstatat(fd_, e.host.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
    };
    const dir_entry *exact = nullptr, *by_dos = nullptr, *by_upper = nullptr;
    if (index) {
        exact = index->exact(name);
        if (exact && regular(*exact)) {
            out = exact;
            return 0;
        }
        const std::string up = upper_case(name);
        by_dos = index->by_dos(up);
        // Asked only when no DOS name matched, so the costlier upper-case table is often never
        // built.
        if (!by_dos) by_upper = index->by_upper(up);
    } else {
        const std::string up = upper_case(name);
        for (const dir_entry& e : entries) {
            if (e.host == name) exact = &e;
            if (e.dos == up && !by_dos) by_dos = &e;
            // The cheap comparison of host names comes first, so only an entry that could replace
            // the present choice is upper-cased.
            if ((!by_upper || e.host < by_upper->host) &&
                (upper_case(e.host) == up || upper_case(host_to_dos_text(e.host)) == up))
                by_upper = &e;
        }
    }
    if (exact && regular(*exact)) {
        out = exact;
        return 0;
    }
    // A DOS name match shuts out by_upper even when it turns out to be a directory; the result is
    // then file_not_found.
    const dir_entry* e = by_dos ? by_dos : by_upper;
    if (!e || !regular(*e)) return err::file_not_found;
    out = e;
    return 0;
}

bool open_dir::is_regular(const std::string& host_name) const {
    struct stat st;
    return fstatat(fd_, host_name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

int open_dir::open_file(const std::string& host_name, input_file& out) const {
    out.close();
    const int fd = ::openat(fd_, host_name.c_str(), file_flags);
    if (fd < 0) return dos_error_from_errno(errno);
    struct stat st;
    // A directory opens for reading without error, so the type has to be checked on the handle.
    // Checking the handle rather than the name means that the file tested is the file returned.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return err::access_denied;
    }
    out.fd_ = fd;
    return 0;
}

int open_dir::open_listed(const std::string& host_name, entry_type type, input_file& out) const {
    if (type != entry_type::regular) return open_file(host_name, out);
    out.close();
    const int fd = ::openat(fd_, host_name.c_str(), file_flags | O_NOFOLLOW);
    if (fd < 0 && errno == ELOOP) return open_file(host_name, out);
    if (fd < 0) return dos_error_from_errno(errno);
    out.fd_ = fd;
    return 0;
}

int name_list::read(const std::string& host_dir) {
    entries_.clear();
    if (int e = dir_.open_host(host_dir)) return e;
    const int fd = ::openat(dir_.fd(), ".", dir_flags);
    if (fd < 0) return dos_error_from_errno(errno);
    if (int e = read_entries(fd, entries_, false)) return e;
    // by_host_ points into entries_, so it is made only after the listing has its final size.
    by_host_.make(entries_);
    return 0;
}

} // namespace dos
