/*
 * Turns DOS paths into host paths below one root and moves bytes through POSIX descriptors, giving
 * failures back as DOS error numbers. parse_dos_path takes a path apart as text, resolve_parent
 * walks it from the root or the working directory, and open_read or create puts the descriptor
 * into an input_file or output_file. text_reader and read_int16s build on input_file::read. Output
 * goes to a temporary file that commit renames into place; a process-wide table of these lets a
 * signal handler delete them.
 */
#include "platform/dos_files.h"

#include "platform/dos_names.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

// ---- stamps ----

file_stamp unpack_stamp(packed_stamp p) {
    // The date holds 7 bits of year from 1980, 4 of month and 5 of day, so 0x21 gives 0, 1, 1:
    // 1980-01-01. Nothing is checked, and a month of 0 or 15 passes through.
    file_stamp s;
    s.year = 1980 + (p.date >> 9);
    s.month = (p.date >> 5) & 15;
    s.day = p.date & 31;
    s.hour = p.time >> 11;
    s.minute = (p.time >> 5) & 63;
    s.second = (p.time & 31) * 2;
    return s;
}

packed_stamp pack_time(std::int64_t unix_seconds) {
    constexpr packed_stamp earliest{0x21, 0};
    constexpr packed_stamp latest{(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29};
    const std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm lt{};
    if (!localtime_r(&t, &lt)) return unix_seconds < 0 ? earliest : latest;
    const long year = lt.tm_year + 1900L;
    if (year < 1980) return earliest;
    if (year > 2107) return latest;
    const int second = std::min(lt.tm_sec, 59); // a leap second stays in its minute
    packed_stamp p;
    // 2024-03-05 13:45:31 becomes (44 << 9) | (3 << 5) | 5 = 22629 and (13 << 11) | (45 << 5) | 15
    // = 28079; the odd second is lost. tm_mon counts from 0, hence the 1 added.
    p.date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday);
    p.time = static_cast<std::uint16_t>((lt.tm_hour << 11) | (lt.tm_min << 5) | (second / 2));
    return p;
}

// ---- input files ----

input_file::input_file(input_file&& o) noexcept
    : fd_(o.fd_), read_budget_(o.read_budget_), read_fault_(o.read_fault_) {
    o.fd_ = -1;
}

input_file& input_file::operator=(input_file&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = o.fd_;
        read_budget_ = o.read_budget_;
        read_fault_ = o.read_fault_;
        o.fd_ = -1;
    }
    return *this;
}

input_file::~input_file() {
    close();
}

int input_file::read(void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return err::invalid_handle;
    // An injected fault strikes when a read asks for more than the budget: with 10 left, a read of
    // 16 delivers 10 bytes and returns read_fault_. If the file ends first, the loop returns 0
    // instead.
    const bool faulty = size > read_budget_;
    const std::size_t want = faulty ? read_budget_ : size;
    auto* p = static_cast<char*>(buffer);
    while (got < want) {
        const ssize_t n = ::read(fd_, p + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EISDIR ? err::access_denied : dos_error_from_errno(errno);
        if (n == 0) return 0;
        got += static_cast<std::size_t>(n);
    }
    read_budget_ -= got;
    return faulty ? read_fault_ : 0;
}

int input_file::stamp(packed_stamp& out) const {
    struct stat st;
    if (fd_ < 0) return err::invalid_handle;
    if (fstat(fd_, &st) != 0) return dos_error_from_errno(errno);
    out = pack_time(st.st_mtim.tv_sec);
    return 0;
}

int input_file::stamp(file_stamp& out) const {
    packed_stamp p;
    if (int e = stamp(p)) return e;
    out = unpack_stamp(p);
    return 0;
}

int input_file::close() {
    if (fd_ < 0) return err::invalid_handle;
    const int r = ::close(fd_);
    // The descriptor is given up whatever close reports, since its number may already belong to
    // another file; so EINTR counts as closed and is not retried.
    fd_ = -1;
    return r == 0 || errno == EINTR ? 0 : dos_error_from_errno(errno);
}

int read_int16s(input_file& f, std::vector<std::int16_t>& out, std::size_t limit, bool& more) {
    out.clear();
    more = false;
    unsigned char buf[8192];
    int carry = -1; // the low byte of an integer whose high byte is still to come
    while (out.size() < limit) {
        const std::size_t rem = limit - out.size();
        std::size_t want = rem >= sizeof buf / 2 ? sizeof buf : rem * 2;
        // A carried byte already supplies half an integer, so the final block asks for one byte
        // less: with 3 integers missing it reads 5 bytes, not 6, and stays within the limit.
        if (carry >= 0 && want == rem * 2) --want;
        std::size_t got = 0;
        if (int e = f.read(buf, want, got)) return e;
        if (got == 0) return 0;
        std::size_t i = 0;
        auto take = [&](unsigned lo, unsigned hi) {
            out.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8)));
        };
        if (carry >= 0) {
            take(static_cast<unsigned>(carry), buf[0]);
            carry = -1;
            i = 1;
        }
        for (; i + 1 < got; i += 2) take(buf[i], buf[i + 1]);
        if (i < got) carry = buf[i];
    }
    // One byte is taken from the file to learn whether more follows, so the position afterwards is
    // one past the last integer if there was one.
    std::size_t got = 0;
    if (int e = f.read(buf, 1, got)) return e;
    more = got > 0;
    return 0;
}

// ---- text reading ----

bool text_reader::fill() {
    if (ended_) return false;
    std::size_t got = 0;
    error_ = file_.read(buf_, sizeof buf_, got);
    pos_ = 0;
    len_ = got;
    // A short read means the end, so no further read is tried. Bytes that came before an error are
    // still handed out, then peek gives -1; only error() tells a failure from the end.
    if (error_ || got < sizeof buf_) ended_ = true;
    if (const void* z = std::memchr(buf_, 26, len_)) {
        len_ = static_cast<std::size_t>(static_cast<const char*>(z) - buf_);
        ended_ = true;
    }
    return len_ > 0;
}

int text_reader::peek() {
    if (pos_ == len_ && !fill()) return -1;
    return static_cast<unsigned char>(buf_[pos_]);
}

int text_reader::get() {
    const int c = peek();
    if (c >= 0) ++pos_;
    return c;
}

// An empty line and the end of the text both leave line empty, so at_end has to be asked first.
// Bytes past keep are consumed but dropped, and a CR without LF stays as text.
void text_reader::read_line(std::string& line, std::size_t keep) {
    line.clear();
    for (;;) {
        const int c = get();
        if (c < 0 || c == '\n') return;
        if (c == '\r' && peek() == '\n') {
            get();
            return;
        }
        if (line.size() < keep) line += static_cast<char>(c);
    }
}

// ---- output files ----

namespace {

// The temporary files being written, for remove_unfinished_files: a path is complete before
// its slot reads as ready, and a slot is released only after its file was renamed or removed.
struct unfinished_file {
    std::atomic<bool> used{false};
    std::atomic<bool> ready{false};
    char path[PATH_MAX] = {};
};
unfinished_file unfinished[8];

// Claims a slot by compare-exchange, so threads need no lock. A result of -1, for a path too long
// or 8 slots in use, does not stop the writing; that file is only out of reach of
// remove_unfinished_files.
int note_unfinished(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < 8; ++i) {
        bool was = false;
        if (!unfinished[i].used.compare_exchange_strong(was, true)) continue;
        std::memcpy(unfinished[i].path, path.c_str(), path.size() + 1);
        unfinished[i].ready.store(true);
        return i;
    }
    return -1;
}

void forget_unfinished(int& slot) {
    if (slot < 0) return;
    // ready goes first: once used is false another thread may claim the slot and set ready for its
    // own path, which a late store here would wipe out.
    unfinished[slot].ready.store(false);
    unfinished[slot].used.store(false);
    slot = -1;
}

} // namespace

void remove_unfinished_files() noexcept {
    for (unfinished_file& f : unfinished)
        if (f.ready.load()) ::unlink(f.path);
}

output_file::~output_file() {
    abandon();
}

// Each step tests or resets its own state, so a second call, or one after commit, does nothing.
// failed_ is kept, because write and commit report it again after the file is gone.
void output_file::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
    forget_unfinished(unfinished_slot_);
    temp_path_.clear();
    final_path_.clear();
}

int output_file::write(std::string_view bytes) {
    if (failed_) return failed_;
    if (fd_ < 0) return err::invalid_handle;
    const bool faulty = bytes.size() > write_budget_;
    if (faulty) bytes = bytes.substr(0, write_budget_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failed_ = dos_error_from_errno(errno);
            abandon();
            return failed_;
        }
        done += static_cast<std::size_t>(n);
    }
    write_budget_ -= done;
    if (faulty) {
        failed_ = write_fault_;
        abandon();
    }
    return failed_;
}

int output_file::commit() {
    if (failed_) return failed_;
    if (fd_ < 0) return err::invalid_handle;
    int e = 0;
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file. EINVAL means that the file cannot be synced and is let pass.
    if (fsync(fd_) != 0 && errno != EINVAL) e = dos_error_from_errno(errno);
    if (::close(fd_) != 0 && !e && errno != EINTR) e = dos_error_from_errno(errno);
    fd_ = -1;
    if (!e && std::rename(temp_path_.c_str(), final_path_.c_str()) != 0)
        e = dos_error_from_errno(errno);
    if (e) {
        failed_ = e;
        abandon();
        return e;
    }
    forget_unfinished(unfinished_slot_);
    temp_path_.clear();
    final_path_.clear();
    return 0;
}

// ---- paths ----

int parse_dos_path(std::string_view text, dos_path& out) {
    out = dos_path{};
    text = text.substr(0, text.find('\0'));
    if (text.size() >= 2 && text[1] == ':') {
        if (text[0] != 'C' && text[0] != 'c') return err::path_not_found;
        text.remove_prefix(2);
    }
    auto is_sep = [](char c) { return c == '\\' || c == '/'; };
    out.absolute = !text.empty() && is_sep(text.front());
    // Only text is worked on here: "..\..\a\b\..\c" gives ups 2 and components a, c, while "\..\x"
    // gives just x. "C:x" has no separator after the drive and so is relative to the current
    // directory.
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && !is_sep(text[j])) ++j;
        const std::string_view c = text.substr(i, j - i);
        i = j + 1;
        if (c.empty() || c == ".") continue;
        if (c == "..") {
            if (!out.components.empty())
                out.components.pop_back();
            else if (!out.absolute)
                ++out.ups;
            continue;
        }
        out.components.emplace_back(c);
    }
    return 0;
}

namespace {

bool is_dir(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

drive::drive(std::string host_root) {
    // realpath removes links from the root, since cwd_components compares it as text with the
    // link-free path of getcwd. In the fallback, trailing slashes are cut for the same comparison.
    if (char* real = realpath(host_root.c_str(), nullptr)) {
        root_ = real;
        std::free(real);
    } else {
        root_ = std::move(host_root);
        while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    }
}

namespace {

// The working directory as host components below root; none when it lies outside.
std::vector<std::string> cwd_components(const std::string& root) {
    std::vector<std::string> out;
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return out;
    std::string_view cwd(buf);
    // The byte after the root must be a slash: for root /srv/dos, /srv/dos/a/b gives a and b, but
    // /srv/dos2 lies outside. The root itself also gives no components.
    if (root == "/")
        cwd.remove_prefix(1);
    else if (cwd.size() > root.size() && cwd.substr(0, root.size()) == root &&
             cwd[root.size()] == '/')
        cwd.remove_prefix(root.size() + 1);
    else
        return out;
    while (!cwd.empty()) {
        const auto slash = cwd.find('/');
        if (slash != 0) out.emplace_back(cwd.substr(0, slash));
        if (slash == std::string_view::npos) break;
        cwd.remove_prefix(slash + 1);
    }
    return out;
}

} // namespace

std::string drive::current_dir() const {
    std::string out = "C:\\";
    // dir follows on the host side, because the DOS name of an entry can depend on the other names
    // in its directory.
    std::string dir = root_;
    bool first = true;
    for (const std::string& c : cwd_components(root_)) {
        std::string name;
        if (dos_name_of(dir, c, name)) name = host_to_dos_text(c);
        if (!first) out += '\\';
        out += name;
        first = false;
        dir = host_join(dir, c);
    }
    return out;
}

int drive::resolve_parent(std::string_view dos_path_text, std::string& host_dir,
                          std::string& last) const {
    dos_path p;
    if (int e = parse_dos_path(dos_path_text, p)) return e;
    std::vector<std::string> base;
    if (!p.absolute) base = cwd_components(root_);
    base.resize(base.size() - std::min(p.ups, base.size()));
    std::string dir = root_;
    for (const std::string& c : base) dir = host_join(dir, c);
    last.clear();
    if (p.components.empty()) {
        host_dir = dir;
        return 0;
    }
    last = p.components.back();
    p.components.pop_back();

    // The usual case, every component given by its exact host name, takes one stat.
    std::string exact = dir;
    for (const std::string& c : p.components) exact = host_join(exact, c);
    if (is_dir(exact)) {
        host_dir = exact;
        return 0;
    }
    // Otherwise each component is looked up in its directory, starting again from dir. A folder
    // missing on the way is a path error, not a missing file as for the last component.
    for (const std::string& c : p.components) {
        std::string name;
        if (int e = find_entry(dir, c, name))
            return e == err::file_not_found ? err::path_not_found : e;
        dir = host_join(dir, name);
        if (!is_dir(dir)) return err::path_not_found;
    }
    host_dir = dir;
    return 0;
}

int drive::resolve(std::string_view dos_path_text, std::string& host_path) const {
    std::string dir, last;
    if (int e = resolve_parent(dos_path_text, dir, last)) return e;
    if (last.empty()) {
        host_path = dir;
        return 0;
    }
    std::string name;
    if (int e = find_entry(dir, last, name)) return e;
    struct stat st;
    if (stat(host_join(dir, name).c_str(), &st) != 0) return err::file_not_found; // a dead link
    host_path = host_join(dir, name);
    return 0;
}

int drive::open_read(std::string_view dos_path_text, input_file& out) const {
    out.close();
    std::string host;
    if (int e = resolve(dos_path_text, host)) return e;
    // Refuse what is no regular file before opening it: opening a device can have effects
    // of its own, and a FIFO would block.
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return dos_error_from_errno(errno);
    if (!S_ISREG(st.st_mode)) return err::access_denied;
    // O_NONBLOCK keeps the open from hanging if a FIFO took the file's place after the stat; it is
    // cleared again once fstat has shown a regular file.
    const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return dos_error_from_errno(errno);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { // replaced since the stat
        ::close(fd);
        return err::access_denied;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    out.fd_ = fd;
    out.read_budget_ = faults_.read_fails_after;
    out.read_fault_ = faults_.read_error;
    return 0;
}

int drive::create(std::string_view dos_path_text, output_file& out) const {
    out.abandon();
    // abandon keeps failed_, so it is cleared here to let an object be used again after a failure.
    out.failed_ = 0;
    std::string dir, last;
    if (int e = resolve_parent(dos_path_text, dir, last)) return e;
    if (last.empty()) return err::access_denied;

    std::string name, final_path;
    struct stat old {};
    bool replacing = false;
    const int found = find_entry(dir, last, name);
    if (found == 0) {
        final_path = host_join(dir, name);
        if (stat(final_path.c_str(), &old) == 0) {
            if (!S_ISREG(old.st_mode)) return err::access_denied;
            replacing = true;
            // Replace what a link points to, not the link.
            if (char* real = realpath(final_path.c_str(), nullptr)) {
                final_path = real;
                std::free(real);
            }
        }
    } else if (found == err::file_not_found) {
        final_path = host_join(dir, dos_text_to_host(last));
    } else {
        return found;
    }

    // The temporary file goes beside the target, links followed, as rename cannot cross file
    // systems. The stem is cut to leave room for the added parts within the usual 255-byte name
    // limit.
    const auto slash = final_path.rfind('/');
    const std::string home = final_path.substr(0, slash + 1);
    const std::string stem = final_path.substr(slash + 1, 200);
    int fd = -1;
    std::string temp;
    // The name is noted for remove_unfinished_files before the file exists, so that a signal
    // can never come between the file's creation and its note.
    int slot = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = home + "." + stem + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) +
               ".tmp";
        forget_unfinished(slot);
        slot = note_unfinished(temp);
        // O_EXCL makes certain that the file is new; a name already taken gives EEXIST and the
        // next attempt number, while other errors end the search.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) {
            const int e = errno;
            forget_unfinished(slot);
            return dos_error_from_errno(e);
        }
    }
    if (fd < 0) {
        forget_unfinished(slot);
        return err::access_denied;
    }
    if (replacing) {
        // Owner before mode, because changing the owner can clear the set-user and set-group bits
        // that fchmod then restores.
        if (fchown(fd, old.st_uid, old.st_gid) != 0) { /* keep our own ownership */
        }
        fchmod(fd, old.st_mode & 07777);
    }
    out.fd_ = fd;
    out.temp_path_ = temp;
    out.unfinished_slot_ = slot;
    out.final_path_ = final_path;
    out.write_budget_ = faults_.write_fails_after;
    out.write_fault_ = faults_.write_error;
    return 0;
}

} // namespace dos
