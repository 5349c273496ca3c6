#include "platform/files/dos_search.h"

#include "platform/files/dos_names.h"
#include "platform/text/text_case.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

// Fills one part of a template (8 or 3 characters) from a pattern part.
bool fill_part(std::string_view part, char* out, std::size_t width) {
    std::size_t i = 0;
    for (char ch : part) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '*') {
            while (i < width) out[i++] = '?';
            break; // what follows "*" in the part is ignored
        }
        if (c != '?' && !is_short_name_char(c)) return false;
        if (i < width) out[i++] = upper_case(ch);
    }
    while (i < width) out[i++] = ' ';
    return true;
}

// An 8.3 name in the template's layout: base and extension padded with blanks.
bool spread(std::string_view name, std::array<char, 11>& out) {
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (base.size() > 8 || ext.size() > 3) return false;
    out.fill(' ');
    std::copy(base.begin(), base.end(), out.begin());
    std::copy(ext.begin(), ext.end(), out.begin() + 8);
    return true;
}

void put16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// DOS's way: the name and one NUL at the start of the field, the bytes behind it untouched.
void write_name(std::string_view dos, find_record& rec) {
    std::copy(dos.begin(), dos.end(), rec.name_field());
    rec.name_field()[dos.size()] = 0;
}

} // namespace

bool name_template(std::string_view pattern, std::array<char, 11>& out) {
    if (!pattern.empty() && pattern.back() == '.') pattern.remove_suffix(1);
    if (pattern.empty()) return false;
    const auto dot = pattern.find('.');
    const std::string_view base = pattern.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? "" : pattern.substr(dot + 1);
    if (ext.find('.') != std::string_view::npos) return false;
    return fill_part(base, out.data(), 8) && fill_part(ext, out.data() + 8, 3);
}

bool template_matches(const std::array<char, 11>& tmpl, std::string_view dos_name) {
    std::array<char, 11> name;
    if (!spread(dos_name, name)) return false;
    for (std::size_t i = 0; i < 11; ++i)
        if (tmpl[i] != '?' && tmpl[i] != name[i]) return false;
    return true;
}

dir_search::~dir_search() {
    finish();
}

void dir_search::drop_found_file() {
    if (found_fd_ >= 0) ::close(found_fd_);
    found_fd_ = -1;
    found_error_ = 0;
}

void dir_search::finish() {
    drop_found_file();
    if (dir_fd_ >= 0 && own_dir_fd_) ::close(dir_fd_);
    dir_fd_ = -1;
    own_dir_fd_ = true;
    found_.clear();
    found_.shrink_to_fit();
    listing_.reset();
    next_ = 0;
}

int dir_search::find_first(std::string_view pattern, std::uint8_t attributes, find_record& rec) {
    finish();
    attributes_ = attributes;
    pattern = pattern.substr(0, pattern.find('\0'));
    const auto cut = pattern.find_last_of("\\/:");
    const std::string_view dir_text =
        cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut + 1);
    const std::string_view name = pattern.substr(dir_text.size());

    std::string host_dir;
    if (int e = drive_.resolve(dir_text, host_dir))
        return e == err::file_not_found ? err::path_not_found : e;
    struct stat st;
    if (stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return err::path_not_found;
    std::array<char, 11> tmpl;
    // A mask of the volume bit alone asks for the volume label, which this drive has none of.
    if (!name_template(name, tmpl) || attributes == attr_volume) return err::no_more_files;

    // The drive's listing, read again only when the directory's stamps have changed, so
    // that several patterns over one directory, and opening the files found, read it once.
    std::shared_ptr<const std::vector<dir_entry>> listing;
    if (int e = drive_.kept_listing(host_dir, listing)) return e;
    dir_fd_ = ::open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd_ < 0) {
        finish();
        return err::path_not_found;
    }
    host_dir_ = std::move(host_dir);
    listing_ = listing;
    return start(*listing, tmpl, rec);
}

int dir_search::find_first(const open_dir& dir, const std::string& host_dir,
                           const std::vector<dir_entry>& listing, std::string_view name_pattern,
                           std::uint8_t attributes, find_record& rec) {
    finish();
    attributes_ = attributes;
    name_pattern = name_pattern.substr(0, name_pattern.find('\0'));
    std::array<char, 11> tmpl;
    if (!name_template(name_pattern, tmpl) || attributes == attr_volume) return err::no_more_files;
    dir_fd_ = dir.fd();
    own_dir_fd_ = false;
    host_dir_ = host_dir;
    return start(listing, tmpl, rec);
}

namespace {

// The first 8 bytes of a DOS name, high byte first, 0 past its end: names compare as these
// numbers do wherever the numbers differ (no DOS name holds a 0 byte).
std::uint64_t name_head(std::string_view name) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i)
        head = head << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
    return head;
}

} // namespace

int dir_search::start(const std::vector<dir_entry>& listing, const std::array<char, 11>& tmpl,
                      find_record& rec) {
    const std::uint8_t attributes = attributes_;
    const bool want_dirs = attributes & attr_directory, want_hidden = attributes & attr_hidden;
    try {
        // Room for every entry at once: the pages of what does not match are never touched,
        // and a growing table would hold its old block and its new one at once.
        found_.reserve(listing.size());
        for (const dir_entry& e : listing) {
            if (e.type == entry_type::other) continue;
            if (e.type == entry_type::directory && !want_dirs) continue;
            if (e.host.front() == '.' && !want_hidden) continue;
            if (!template_matches(tmpl, e.dos)) continue;
            found_.push_back({name_head(e.dos), &e});
        }
    } catch (const std::bad_alloc&) {
        finish();
        return err::out_of_memory;
    }
    std::sort(found_.begin(), found_.end(), [](const found_entry& a, const found_entry& b) {
        return a.head != b.head ? a.head < b.head : a.entry->dos < b.entry->dos;
    });
    return find_next(rec);
}

namespace {

constexpr int open_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Opens an entry that a stat has just shown to be a regular file. O_NONBLOCK keeps a FIFO
// put in its place since from blocking, and the fstat refuses it; to a regular file
// O_NONBLOCK means nothing, so it stays set.
int open_regular(int dir_fd, const std::string& host, int& fd) {
    fd = ::openat(dir_fd, host.c_str(), open_flags);
    if (fd < 0) return dos_error_from_errno(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
        return err::access_denied;
    }
    return 0;
}

} // namespace

int dir_search::find_next(find_record& rec) {
    drop_found_file();
    while (next_ < found_.size()) {
        const dir_entry& e = *found_[next_++].entry;
        const bool hidden = e.host.front() == '.';
        struct stat st;
        bool have_stat = false;
        if (open_files_ && skip_stat_ && defer_open_ && e.type == entry_type::regular) {
            fill(rec, e, hidden ? attr_archive | attr_hidden : attr_archive, nullptr);
            return 0;
        }
        if (open_files_ && skip_stat_ && e.type == entry_type::regular) {
            // O_NOFOLLOW: a link put in its place since goes the careful way below.
            const int fd = ::openat(dir_fd_, e.host.c_str(), open_flags | O_NOFOLLOW);
            if (fd >= 0) {
                found_fd_ = fd;
                fill(rec, e, hidden ? attr_archive | attr_hidden : attr_archive, nullptr);
                return 0;
            }
            if (errno == ENOENT) continue; // gone
        } else if (open_files_ && e.type == entry_type::regular) {
            // The listing showed a regular file, so it is opened at once; O_NOFOLLOW sends a
            // link put in its place since (maybe to a device) the careful way below.
            const int fd = ::openat(dir_fd_, e.host.c_str(), open_flags | O_NOFOLLOW);
            if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
                found_fd_ = fd;
                have_stat = true;
            } else if (fd >= 0) {
                ::close(fd);
            } else if (errno == ENOENT) {
                continue; // gone
            }
        }
        if (!have_stat && fstatat(dir_fd_, e.host.c_str(), &st, 0) != 0)
            continue; // gone, or a dead link
        const bool is_dir = S_ISDIR(st.st_mode);
        if (!S_ISREG(st.st_mode) && !(is_dir && (attributes_ & attr_directory))) continue;
        if (open_files_ && !defer_open_ && found_fd_ < 0 && !is_dir)
            found_error_ = open_regular(dir_fd_, e.host, found_fd_);

        std::uint8_t attr = is_dir ? attr_directory : attr_archive;
        if ((st.st_mode & 0222) == 0) attr |= attr_read_only;
        if (hidden) attr |= attr_hidden;
        fill(rec, e, attr, &st);
        return 0;
    }
    finish();
    return err::no_more_files;
}

void dir_search::fill(find_record& rec, const dir_entry& e, std::uint8_t attr,
                      const struct stat* st) {
    packed_stamp p{};
    std::uint32_t size32 = 0;
    if (st) {
        p = pack_time(st->st_mtim.tv_sec);
        const std::uint64_t size = S_ISDIR(st->st_mode) ? 0 : std::uint64_t(st->st_size);
        size32 = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xffffffff));
    }
    rec.bytes[21] = attr;
    put16(&rec.bytes[22], p.time);
    put16(&rec.bytes[24], p.date);
    put16(&rec.bytes[26], size32 & 0xffff);
    put16(&rec.bytes[28], size32 >> 16);
    write_name(e.dos, rec);
}

std::string dir_search::found_host_path() const {
    if (dir_fd_ < 0 || next_ == 0 || next_ > found_.size()) return {};
    return host_join(host_dir_, found_[next_ - 1].entry->host);
}

int dir_search::open_found(input_file& out) {
    out.close();
    if (dir_fd_ < 0 || next_ == 0 || next_ > found_.size()) return err::invalid_handle;
    int fd = found_fd_;
    found_fd_ = -1;
    if (fd < 0) {
        if (found_error_) return found_error_;
        if (int e = open_regular(dir_fd_, found_[next_ - 1].entry->host, fd)) return e;
    }
    out.fd_ = fd;
    out.read_budget_ = drive_.faults_.read_fails_after;
    out.read_fault_ = drive_.faults_.read_error;
    return 0;
}

} // namespace dos
