#include "platform/files/dos_names.h"

#include "platform/text/cp437.h"
#include "platform/text/dos_errors.h"
#include "platform/text/text_case.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <new>
#include <string>
#include <unistd.h>
#include <unordered_map>

namespace dos {

bool is_short_name_char(unsigned char c) {
    if (c >= 128) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '-':
    case '@':
    case '^':
    case '_':
    case '{':
    case '}':
    case '~':
        return true;
    default:
        return false;
    }
}

bool is_short_name(std::string_view name) {
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
    for (unsigned char c : base)
        if (!is_short_name_char(c)) return false;
    for (unsigned char c : ext)
        if (!is_short_name_char(c)) return false; // a second dot fails here
    return true;
}

namespace {

bool is_ascii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 128) return false;
    return true;
}

std::string short_name_chars(std::string_view s) {
    std::string out;
    for (unsigned char c : s)
        if (is_short_name_char(c)) out += static_cast<char>(c);
    return out;
}

} // namespace

std::string host_to_dos_text(std::string_view host_name) {
    if (is_ascii(host_name)) return std::string(host_name);
    return utf8_to_cp437(host_name, '?');
}

std::string dos_text_to_host(std::string_view dos_text) {
    if (is_ascii(dos_text)) return std::string(dos_text);
    // Only the bytes 128 and up change: a control byte stays itself, as it does in an ASCII
    // name and as host_to_dos_text gives it back, so the name of a created file reads back
    // as the name it was created under.
    std::string out;
    for (char c : dos_text) {
        if (static_cast<unsigned char>(c) < 128)
            out += c;
        else
            out += cp437_to_utf8(std::string_view(&c, 1));
    }
    return out;
}

void alias_parts(std::string_view dos_text, std::string& base, std::string& ext) {
    const std::string up = upper_case(dos_text);
    std::string_view rest(up);
    while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
    const auto dot = rest.rfind('.');
    if (dot == std::string_view::npos) {
        base = short_name_chars(rest);
        ext.clear();
    } else {
        base = short_name_chars(rest.substr(0, dot));
        ext = short_name_chars(rest.substr(dot + 1)).substr(0, 3);
    }
}

std::string alias_name(std::string_view base, std::string_view ext, unsigned n) {
    std::string tail(1, '~');
    tail += std::to_string(n);
    const std::size_t keep = tail.size() >= 8 ? 0 : std::min(base.size(), 8 - tail.size());
    std::string out(base.substr(0, keep));
    out += tail;
    if (!ext.empty()) {
        out += '.';
        out += ext;
    }
    return out;
}

namespace {

// A set of entry numbers kept in one block, keyed by each entry's DOS name: a few bytes an
// entry where a hash map of strings takes a node of its own for each.
class name_table {
  public:
    name_table(const std::vector<dir_entry>& entries, std::size_t most)
        : entries_(entries), slots_(std::bit_ceil(most * 2 + 2), none) {}
    static std::size_t hash(std::string_view name) { return std::hash<std::string_view>{}(name); }
    // The slot of the entry whose DOS name is name, or the empty slot where it would go; h
    // is the name's hash.
    std::uint32_t& slot(std::string_view name, std::size_t h) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = h & mask;
        while (slots_[at] != none && entries_[slots_[at]].dos != name) at = (at + 1) & mask;
        return slots_[at];
    }
    std::uint32_t& slot(std::string_view name) { return slot(name, hash(name)); }
    // Asks for the home slot of a hash ahead of its lookup.
    void ready(std::size_t h) const { __builtin_prefetch(&slots_[h & (slots_.size() - 1)]); }
    static constexpr std::uint32_t none = ~std::uint32_t{0};

  private:
    const std::vector<dir_entry>& entries_;
    std::vector<std::uint32_t> slots_;
};

} // namespace

void assign_dos_names(std::vector<dir_entry>& entries) {
    // Short names first: each keeps its upper-cased form unless a byte-smaller host name of
    // the same form has it (README.EXE keeps it before readme.exe). The form is written
    // into the entry's DOS name at once, and taken back from the one that loses it.
    std::vector<std::uint32_t> need_alias;
    {
        // In blocks: each entry's upper-cased form and its hash first, with its home slot
        // asked for, then the lookups, so that a large directory's table, far larger than
        // the cache, is not waited for an entry at a time.
        constexpr std::size_t block = 64;
        std::size_t hashes[block];
        name_table owner(entries, entries.size());
        for (std::size_t from = 0; from < entries.size(); from += block) {
            const std::size_t to = std::min(entries.size(), from + block);
            for (std::size_t i = from; i < to; ++i) {
                dir_entry& e = entries[i];
                // A short name is at most 12 bytes, held in the string itself.
                const std::string text = host_to_dos_text(e.host);
                if (!is_short_name(text)) {
                    e.dos.clear();
                    continue;
                }
                e.dos = upper_case(text);
                hashes[i - from] = name_table::hash(e.dos);
                owner.ready(hashes[i - from]);
            }
            for (std::size_t i = from; i < to; ++i) {
                dir_entry& e = entries[i];
                if (e.dos.empty()) {
                    need_alias.push_back(static_cast<std::uint32_t>(i));
                    continue;
                }
                std::uint32_t& slot = owner.slot(e.dos, hashes[i - from]);
                if (slot == name_table::none) {
                    slot = static_cast<std::uint32_t>(i);
                } else if (e.host < entries[slot].host) {
                    entries[slot].dos.clear();
                    need_alias.push_back(slot);
                    slot = static_cast<std::uint32_t>(i);
                } else {
                    e.dos.clear();
                    need_alias.push_back(static_cast<std::uint32_t>(i));
                }
            }
        }
    }
    if (need_alias.empty()) return;

    // Aliases in byte order of the host names. The candidates of a name depend only on the
    // first 6 characters of its stem and on its extension, and names are only ever added to
    // taken, so the smallest free number of such a key never goes down: each key resumes
    // where it left, and a directory of many similar names is numbered in linear time.
    name_table taken(entries, entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].dos.empty()) taken.slot(entries[i].dos) = static_cast<std::uint32_t>(i);
    std::sort(need_alias.begin(), need_alias.end(),
              [&](std::uint32_t a, std::uint32_t b) { return entries[a].host < entries[b].host; });
    std::unordered_map<std::string, unsigned> next_number;
    std::string base, ext;
    for (std::uint32_t i : need_alias) {
        alias_parts(host_to_dos_text(entries[i].host), base, ext);
        unsigned& n = next_number.try_emplace(base.substr(0, 6) + '.' + ext, 1).first->second;
        std::string name = alias_name(base, ext, n);
        while (taken.slot(name) != name_table::none) name = alias_name(base, ext, ++n);
        std::uint32_t& slot = taken.slot(name);
        entries[i].dos = name;
        slot = i;
        ++n;
    }
}

std::string host_join(const std::string& dir, std::string_view name) {
    std::string p = dir;
    if (p.empty() || p.back() != '/') p += '/';
    p += name;
    return p;
}

namespace {

entry_type type_of(unsigned char d_type) {
    switch (d_type) {
    case DT_REG:
        return entry_type::regular;
    case DT_DIR:
        return entry_type::directory;
    case DT_LNK:
        return entry_type::link;
    case DT_UNKNOWN:
        return entry_type::unknown;
    default:
        return entry_type::other;
    }
}

// Appends the entries of n bytes that getdents64 left in buf, "." and ".." left out.
void append_entries(const char* buf, ssize_t n, std::vector<dir_entry>& out) {
    for (ssize_t at = 0; at < n;) {
        dirent64 e;
        std::memcpy(&e, buf + at, offsetof(dirent64, d_name));
        const char* name = buf + at + offsetof(dirent64, d_name);
        at += e.d_reclen;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        out.push_back(dir_entry{name, {}, type_of(e.d_type)});
    }
}

} // namespace

int read_entries(int fd, std::vector<dir_entry>& out, bool with_dos_names) {
    out.clear();
    alignas(8) char buf[32768];
    int failed = 0;
    try {
        for (;;) {
            const ssize_t n = getdents64(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failed = errno;
            if (n <= 0) break;
            append_entries(buf, n, out);
        }
        if (!failed && with_dos_names) assign_dos_names(out);
    } catch (const std::bad_alloc&) {
        failed = ENOMEM;
    }
    ::close(fd);
    if (failed) {
        out.clear();
        out.shrink_to_fit();
        return dos_error_from_errno(failed);
    }
    return 0;
}

int read_some_entries(int fd, std::vector<dir_entry>& out, std::size_t bytes, std::size_t& got) {
    alignas(8) char buf[32768];
    got = 0;
    ssize_t n;
    while ((n = getdents64(fd, buf, std::min(bytes, sizeof buf))) < 0 && errno == EINTR) {}
    if (n < 0) return dos_error_from_errno(errno);
    try {
        append_entries(buf, n, out);
    } catch (const std::bad_alloc&) {
        return err::out_of_memory;
    }
    got = static_cast<std::size_t>(n);
    return 0;
}

int read_listing(const std::string& host_dir, std::vector<dir_entry>& out, bool with_dos_names) {
    out.clear();
    // The directory's entries straight from the kernel: opendir would ask for the
    // directory's stat as well, one call more for every folder listed.
    const int fd = ::open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return dos_error_from_errno(errno) == err::file_not_found ? err::path_not_found
                                                                  : dos_error_from_errno(errno);
    return read_entries(fd, out, with_dos_names);
}

} // namespace dos
