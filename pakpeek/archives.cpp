#include "pakpeek/archives.h"

#include "pakpeek/archive_tree.h"
#include "pakpeek/formats.h"
#include "pakpeek/identify.h"
#include "pakpeek/parallel.h"
#include "pakpeek/report.h"
#include "pakpeek/signature.h"
#include "platform/files/dos_names.h"
#include "platform/files/dos_search.h"
#include "platform/text/cp437.h"
#include "platform/text/dos_errors.h"
#include "platform/text/host_locale.h"
#include "platform/text/text_case.h"
#include "platform/text/utf8.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace pakpeek {

struct archive_library::api {
#define PAKPEEK_ARCHIVE_CALLS(X)                                                                   \
    X(entry_filetype)                                                                              \
    X(entry_is_encrypted)                                                                          \
    X(entry_pathname)                                                                              \
    X(entry_size_is_set)                                                                           \
    X(entry_size)                                                                                  \
    X(format)                                                                                      \
    X(read_data)                                                                                   \
    X(read_free)                                                                                   \
    X(read_has_encrypted_entries)                                                                  \
    X(read_new)                                                                                    \
    X(read_next_header)                                                                            \
    X(read_open1)                                                                                  \
    X(read_open_memory)                                                                            \
    X(read_set_options)                                                                            \
    X(read_set_callback_data)                                                                      \
    X(read_set_read_callback)                                                                      \
    X(read_set_seek_callback)                                                                      \
    X(read_set_skip_callback)                                                                      \
    X(read_support_format_lha)                                                                     \
    X(read_support_format_rar5)                                                                    \
    X(read_support_format_rar)                                                                     \
    X(read_support_format_zip_seekable)
// NOLINTNEXTLINE(bugprone-macro-parentheses): name is pasted into a name and declared.
#define PAKPEEK_ARCHIVE_MEMBER(name) decltype(&::archive_##name) name = nullptr;
    PAKPEEK_ARCHIVE_CALLS(PAKPEEK_ARCHIVE_MEMBER)
#undef PAKPEEK_ARCHIVE_MEMBER
};

namespace {

// Read-only, hidden, system and archive: files of every kind, as the search finds them.
constexpr std::uint8_t search_attributes = 0x27;
constexpr std::size_t read_block = 64 * 1024;

// An archive file read through the drive's own file, so that libarchive makes no file calls
// of its own and may seek: a ZIP is then read by its central directory, and a member that is
// not needed is skipped without being unpacked.
struct file_source {
    dos::input_file& file;
    std::uint64_t size = 0, pos = 0;
    std::vector<char> block = std::vector<char>(read_block);
};

la_ssize_t source_read(archive*, void* data, const void** buffer) {
    auto* s = static_cast<file_source*>(data);
    std::size_t got = 0;
    if (s->file.read(s->block.data(), s->block.size(), got) != 0) return -1;
    s->pos += got;
    *buffer = s->block.data();
    return static_cast<la_ssize_t>(got);
}

la_int64_t source_seek(archive*, void* data, la_int64_t offset, int whence) {
    auto* s = static_cast<file_source*>(data);
    la_int64_t to = offset;
    if (whence == SEEK_CUR) to += static_cast<la_int64_t>(s->pos);
    if (whence == SEEK_END) to += static_cast<la_int64_t>(s->size);
    if (to < 0) return ARCHIVE_FATAL;
    if (s->file.seek(static_cast<std::uint64_t>(to)) != 0) return ARCHIVE_FATAL;
    s->pos = static_cast<std::uint64_t>(to);
    return to;
}

la_int64_t source_skip(archive* a, void* data, la_int64_t request) {
    auto* s = static_cast<file_source*>(data);
    const la_int64_t left = static_cast<la_int64_t>(s->size) - static_cast<la_int64_t>(s->pos);
    const la_int64_t n = request < left ? request : left;
    if (n <= 0) return 0;
    return source_seek(a, data, n, SEEK_CUR) < 0 ? 0 : n;
}

struct archive_free {
    const archive_library::api* lib;
    void operator()(archive* a) const { lib->read_free(a); }
};
using archive_ptr = std::unique_ptr<archive, archive_free>;

archive_ptr new_reader(const archive_library::api& lib) {
    archive_ptr a(lib.read_new(), archive_free{&lib});
    if (!a) return a;
    // A ZIP by its central directory alone: one without it is damaged, and reading it from
    // its start would unpack every member that it skips whose size is told only behind it.
    lib.read_support_format_zip_seekable(a.get());
    lib.read_support_format_lha(a.get());
    lib.read_support_format_rar(a.get());
    lib.read_support_format_rar5(a.get());
    // An LHA header's name is bytes in no stated character set, and libarchive refuses the
    // whole archive at a name that is not text in the one it is told. Latin-1 holds every
    // byte, so each comes back as the character of its number (see member_name).
    lib.read_set_options(a.get(), "lha:hdrcharset=ISO-8859-1");
    return a;
}

// Whether bytes are a ZIP of no member: its end record alone (with its comment), which zip
// writers make for an empty archive and libarchive does not take for a ZIP.
bool empty_zip(const char* bytes, std::size_t size) {
    constexpr std::size_t end_record = 22;
    if (size < end_record || std::string_view(bytes, 4) != std::string_view("PK\x05\x06", 4))
        return false;
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    return u16(8) == 0 && u16(10) == 0 && u16(20) == size - end_record;
}

// Whether bytes are an archive of no member: an empty ZIP, or an LHA archive of its end mark
// alone (one 0 byte where a header's size would stand), which libarchive takes for neither.
bool empty_archive(const char* bytes, std::size_t size, std::string_view path) {
    if (empty_zip(bytes, size)) return true;
    const std::string ext = dos::upper_case(path.substr(path.size() < 4 ? 0 : path.size() - 4));
    return size == 1 && bytes[0] == '\0' && (ext == ".LZH" || ext == ".LHA");
}

// A member's name as a host name: UTF-8 where its bytes are UTF-8, else code page 437, the
// character set of the DOS programs that wrote ZIP, LHA and RAR names without a flag for
// UTF-8. libarchive gives a ZIP's or RAR's unflagged name as its bytes, and an LHA name read
// as Latin-1.
std::string member_name(std::string_view got, bool latin1) {
    std::string bytes;
    if (latin1) {
        for (std::string_view rest = got; !rest.empty();) {
            const dos::utf8::decoded d = dos::utf8::decode(rest);
            if (d.length == 0 || d.cp > 0xff) { // not what Latin-1 gives: a name in UTF-16
                bytes = got;
                break;
            }
            bytes += static_cast<char>(d.cp);
            rest.remove_prefix(d.length);
        }
    } else {
        bytes = got;
    }
    return dos::utf8::valid(bytes) ? bytes : dos::cp437_to_utf8(bytes);
}

// The budget of one archive on disk, and every archive inside it: the bytes unpacked from
// it (a member's head, the bytes its identification reads, an archive inside read whole)
// and, inside another archive, at least nested_read_cost a member read, since libarchive
// may unpack some hundreds of KiB to give its first bytes. Once spent, the rest of the archive is
// passed over.
struct unpack_budget {
    std::uint64_t left = 0;
    bool spent = false;
    // Takes n bytes; false (and spent from then on) when fewer are left.
    bool take(std::uint64_t n) {
        if (spent || n > left) {
            spent = true;
            left = 0;
            return false;
        }
        left -= n;
        return true;
    }
};
constexpr std::uint64_t nested_read_cost = 32 * 1024;

// The bytes of the member being read, from the start on; read_at only goes forward, reading
// what lies between, and never past member_read_limit.
class member_bytes : public byte_reader {
  public:
    member_bytes(const archive_library::api& calls, archive* a, std::uint64_t pos,
                 unpack_budget& budget)
        : lib(calls), a_(a), pos_(pos), budget_(budget) {}
    std::size_t read_at(std::uint64_t offset, char* out, std::size_t size) override {
        if (offset < pos_ || offset + size > member_read_limit) return 0;
        std::array<char, 4096> skip;
        while (pos_ < offset) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(skip.size(), offset - pos_));
            const la_ssize_t n = lib.read_data(a_, skip.data(), want);
            if (n <= 0 || !budget_.take(static_cast<std::uint64_t>(n))) return 0;
            pos_ += static_cast<std::uint64_t>(n);
        }
        std::size_t have = 0;
        while (have < size) {
            const la_ssize_t n = lib.read_data(a_, out + have, size - have);
            if (n <= 0 || !budget_.take(static_cast<std::uint64_t>(n))) break;
            have += static_cast<std::size_t>(n);
        }
        pos_ += have;
        return have;
    }

  private:
    const archive_library::api& lib;
    archive* a_;
    std::uint64_t pos_;
    unpack_budget& budget_;
};

// Where the archive being read lies: the path of its members so far on the host and as the
// DOS report would show them (with each name's DOS name as it stands alone, which holds
// ".EXE" exactly when its final one does), both ending in "!".
struct place {
    std::string host, shown;
    int depth = 1;
};

// The DOS name of a name alone: its 8.3 form in upper case, or its alias with the number 1.
// Its extension is the final DOS name's, whatever number the name's directory gives it.
std::string lone_dos_name(std::string_view host_name) {
    std::string text = dos::upper_case(dos::host_to_dos_text(host_name));
    if (dos::is_short_name(text)) return text;
    std::string base, ext;
    dos::alias_parts(text, base, ext);
    return dos::alias_name(base, ext, 1);
}

// Whether the extension part of a template matches a DOS name's extension; every name
// whose final DOS name can match the template passes.
bool extension_may_match(const std::array<char, 11>& tmpl, std::string_view dos_name) {
    const std::size_t dot = dos_name.find('.');
    const std::string_view ext = dot == dos_name.npos ? "" : dos_name.substr(dot + 1);
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = i < ext.size() ? ext[i] : ' ';
        if (tmpl[8 + i] != '?' && tmpl[8 + i] != c) return false;
    }
    return true;
}

dos::entry_type entry_type_of(unsigned filetype) {
    switch (filetype) {
    case AE_IFREG:
        return dos::entry_type::regular;
    case AE_IFDIR:
        return dos::entry_type::directory;
    case AE_IFLNK:
        return dos::entry_type::link;
    default:
        return dos::entry_type::other;
    }
}

// How the reading of an archive ended.
enum class read_end { whole, damaged, stopped };

struct archive_search {
    const archive_library::api& lib;
    run_state& state;
    const std::array<char, 11>& name;
    char separator;
    bool found = false;
    // The directories inside the top archive that the pattern names, in upper case; empty
    // when the pattern's directory is a directory of the drive.
    std::vector<std::string> inside;
    unpack_budget budget;
    // How many bytes at the start of each shown path the user typed (host text).
    std::size_t typed = 0;
    // A name without wildcards that is no DOS name, in upper case: it names a member by its
    // own name, as a file on disk is named by its Linux name.
    std::string exact = {};
    // A name without wildcards in upper case, which may name a directory below the pattern's
    // directories inside the archive; once the archive is read, whether it does.
    std::string folder = {};
    bool folder_named = false;
    // A pattern that ends in a separator: found when its directories are there.
    bool whole_dir = false;

    bool names_member(std::string_view host_name) const {
        return !exact.empty() && dos::upper_case(host_name) == exact;
    }
    // Whether a directory of the pattern, in upper case, names a directory of the archive.
    static bool names_dir(const std::string& typed, const std::string& dos_name,
                          std::string_view host_name) {
        return dos_name == typed ||
               (lone_dos_name(typed) != typed && dos::upper_case(host_name) == typed);
    }

    void pass_over(std::string_view path, std::string_view why) {
        state.err << "pakpeek: " << printable(path) << ": " << why << ", passed over\n";
        ++state.totals.passed_over;
    }

    // Searches one archive, opened: the tree of its names is read whole and what the
    // pattern names is reported. A damaged archive is passed over whole; one whose budget
    // runs out is reported as far as it was read.
    void search_top(archive* a, const std::string& host, const std::string& shown) {
        budget = unpack_budget{state.archive_budget};
        archive_tree tree;
        const read_end end = read(a, {host + '!', shown + '!', 1}, tree);
        if (end == read_end::damaged) return;
        if (end == read_end::stopped) {
            state.err << "pakpeek: " << printable(host) << ": more than "
                      << (state.archive_budget >> 20)
                      << " MiB unpacked, the rest of the archive passed over\n";
            ++state.totals.passed_over;
        }
        if (!folder.empty()) {
            std::vector<std::string> dirs = inside;
            dirs.push_back(folder);
            folder_named = names_dirs(tree, dirs);
        }
        report(tree, host + '!', shown + '!', 1);
        if (whole_dir) found = found || inside.empty() || names_dirs(tree, inside);
    }

    // Whether directories typed in upper case, from the top, name a directory of the tree.
    static bool names_dirs(const archive_tree& tree, const std::vector<std::string>& dirs) {
        for (archive_tree::node_id n = 1; n < tree.size(); ++n) {
            if (tree.type(n) != dos::entry_type::directory) continue;
            const std::vector<archive_tree::node_id> nodes = tree.path(n);
            if (nodes.size() != dirs.size()) continue;
            bool named = true;
            for (std::size_t i = 0; i < nodes.size() && named; ++i)
                named = names_dir(dirs[i], tree.dos(nodes[i]), tree.host(nodes[i]));
            if (named) return true;
        }
        return false;
    }

    // Reads all of an open archive's headers into tree, testing the members that the
    // pattern may name and reading the archives inside.
    read_end read(archive* a, const place& where, archive_tree& tree) {
        const std::string_view self = archive_path(where);
        for (;;) {
            archive_entry* e = nullptr;
            const int r = lib.read_next_header(a, &e);
            if (r == ARCHIVE_EOF) break;
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
                // The headers behind a damaged one cannot be trusted to be found, so none of
                // the archive is. An archive whose headers are encrypted (RAR's -hp) cannot
                // be read at all.
                pass_over(self, lib.read_has_encrypted_entries(a) > 0 ? "encrypted archive"
                                                                      : "damaged archive");
                return read_end::damaged;
            }
            const char* got = lib.entry_pathname(e);
            if (got == nullptr) { // its name is not UTF-8 where the archive says it is
                pass_over(self, "member name not readable");
                continue;
            }
            const bool lha = (lib.format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_LHA;
            const read_end end = member(a, e, member_name(got, lha), where, tree);
            if (end == read_end::damaged) return end;
            if (end == read_end::stopped) {
                tree.name_all();
                return end;
            }
        }
        tree.name_all();
        return read_end::whole;
    }

    read_end member(archive* a, archive_entry* e, const std::string& raw, const place& where,
                    archive_tree& tree) {
        // A member's path: its names, without empty ones, "." and the root; archives made on
        // DOS join them by "\".
        std::vector<std::string_view> names;
        std::string_view rest(raw);
        while (!rest.empty()) {
            const std::size_t cut = rest.find_first_of("/\\");
            const std::string_view n = rest.substr(0, cut);
            if (!n.empty() && n != ".") names.push_back(n);
            rest = cut == rest.npos ? std::string_view() : rest.substr(cut + 1);
        }
        const dos::entry_type type = entry_type_of(lib.entry_filetype(e));
        const archive_tree::node_id node = tree.add(names, type);
        if (type != dos::entry_type::regular) return read_end::whole;
        if (names.empty()) {
            pass_over(archive_path(where), "member without a name");
            return read_end::whole;
        }
        // A pattern's directory inside the archive holds the members below it. A directory
        // of an alias may be named by it ("PROGRA~1"): the final check is report's.
        const std::size_t above = where.depth == 1 ? inside.size() : 0;
        if (names.size() <= above || (!state.recursive && names.size() > above + 1))
            return read_end::whole;
        for (std::size_t i = 0; i < above; ++i)
            if (inside[i].find('~') == std::string::npos &&
                !names_dir(inside[i], lone_dos_name(names[i]), names[i]))
                return read_end::whole;
        std::string host = where.host, shown = where.shown;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i != 0) {
                host += '/';
                shown += separator;
            }
            host += escape_bang(names[i]);
            shown += escape_bang(lone_dos_name(names[i]));
        }
        const std::string dos_name = lone_dos_name(names.back());
        const bool nested = is_archive_name(dos_name);
        if (!nested && ((!extension_may_match(name, dos_name) && !names_member(names.back())) ||
                        shown.find(".EXE") == std::string::npos))
            return read_end::whole;
        if (lib.entry_is_encrypted(e)) {
            pass_over(host, "encrypted");
            return read_end::whole;
        }
        if (nested)
            return open_nested(a, where, {host + '!', shown + '!', where.depth + 1}, node, tree);
        return test_member(a, e, host, where, node, tree);
    }

    static std::string_view archive_path(const place& where) {
        return std::string_view(where.host.data(), where.host.size() - 1);
    }

    read_end test_member(archive* a, archive_entry* e, const std::string& host, const place& where,
                         archive_tree::node_id node, archive_tree& tree) {
        std::array<char, identify_head_size> head;
        const std::size_t want = head_wanted(state);
        std::size_t have = 0;
        while (have < want) {
            const la_ssize_t n = lib.read_data(a, head.data() + have, want - have);
            if (n == ARCHIVE_FATAL) {
                pass_over(archive_path(where), "damaged archive");
                return read_end::damaged;
            }
            if (n < 0) {
                pass_over(host, "member not readable");
                return read_end::whole;
            }
            if (n == 0) break;
            have += static_cast<std::size_t>(n);
        }
        const bool nested = where.depth > 1;
        if (!budget.take(nested ? std::max<std::uint64_t>(have, nested_read_cost) : have))
            return read_end::stopped;
        tested_bytes t;
        t.readable = true;
        t.head = std::string_view(head.data(), have);
        // The size that the archive declares is trusted only to be checked against, never
        // to size a buffer.
        t.size = have < want || !lib.entry_size_is_set(e)
                     ? have
                     : static_cast<std::uint64_t>(lib.entry_size(e));
        member_bytes more(lib, a, have, budget);
        t.more = &more;
        archive_tree::item it;
        it.node = node;
        it.result = test_bytes(state, t);
        if (budget.spent) return read_end::stopped;
        tree.items().push_back(std::move(it));
        return read_end::whole;
    }

    read_end open_nested(archive* outer, const place& outer_place, const place& where,
                         archive_tree::node_id node, archive_tree& tree) {
        const std::string_view path = archive_path(where);
        if (where.depth > deepest_archive) {
            pass_over(path, "archive nested too deep");
            return read_end::whole;
        }
        // Read by what arrives, not by the size the header claims.
        std::vector<char> bytes;
        std::array<char, 8192> block;
        for (;;) {
            const la_ssize_t n = lib.read_data(outer, block.data(), block.size());
            if (n == ARCHIVE_FATAL) {
                pass_over(archive_path(outer_place), "damaged archive");
                return read_end::damaged;
            }
            if (n < 0) {
                pass_over(path, "member not readable");
                return read_end::whole;
            }
            if (n == 0) break;
            if (!budget.take(static_cast<std::uint64_t>(n))) return read_end::stopped;
            if (bytes.size() + static_cast<std::size_t>(n) > nested_archive_limit) {
                pass_over(path, "archive too large to search inside another");
                return read_end::whole;
            }
            bytes.insert(bytes.end(), block.data(), block.data() + n);
        }
        if (empty_archive(bytes.data(), bytes.size(), path)) return read_end::whole;
        archive_ptr inner = new_reader(lib);
        if (!inner || lib.read_open_memory(inner.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
            pass_over(path, "damaged archive");
            return read_end::whole;
        }
        auto inner_tree = std::make_unique<archive_tree>();
        const read_end end = read(inner.get(), where, *inner_tree);
        if (end == read_end::damaged) return read_end::whole; // passed over whole, said
        archive_tree::item it;
        it.node = node;
        it.inner = std::move(inner_tree);
        tree.items().push_back(std::move(it));
        return end;
    }

    // Reports what an archive read whole (or as far as its budget went) holds that the
    // pattern names, by the members' DOS names; host and shown are the archive's paths,
    // ending in "!".
    void report(const archive_tree& tree, const std::string& host_top, const std::string& shown_top,
                int depth) {
        for (const archive_tree::item& it : tree.items()) {
            const std::vector<archive_tree::node_id> nodes = tree.path(it.node);
            const std::size_t above = depth == 1 ? inside.size() : 0;
            bool inside_named = true;
            for (std::size_t i = 0; i < above; ++i)
                if (!names_dir(inside[i], tree.dos(nodes[i]), tree.host(nodes[i])))
                    inside_named = false;
            if (!inside_named) continue;
            std::string host = host_top, shown = shown_top;
            std::size_t last_start = 0;
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                if (i != 0) {
                    host += '/';
                    shown += separator;
                }
                last_start = shown.size();
                host += escape_bang(tree.host(nodes[i]));
                shown += escape_bang(tree.dos(nodes[i]));
            }
            if (it.inner) {
                report(*it.inner, host + '!', shown + '!', depth + 1);
                continue;
            }
            const std::string& dos_name = tree.dos(nodes.back());
            if (!dos::template_matches(name, dos_name) && !names_member(tree.host(nodes.back())))
                continue;
            found = true;
            if (shown.find(".EXE") == std::string::npos) continue;
            found_file f;
            f.host_path = host;
            f.dos_name = dos_name;
            f.joined_name = shown;
            f.member = true;
            f.typed_size = std::min(typed, shown.size());
            // The name lines up with the 13 columns of a searched name's field.
            const std::size_t name_size = shown.size() - last_start;
            if (name_size < dos::find_record::name_size)
                f.joined_name.append(dos::find_record::name_size - name_size, ' ');
            report_result(state, f, it.result);
        }
    }
};

} // namespace

archive_library::archive_library() : lib_(PAKPEEK_ARCHIVE_SONAME), api_(std::make_unique<api>()) {
    if (!lib_.is_open()) {
        error_ = lib_.error();
        return;
    }
#define PAKPEEK_ARCHIVE_FIND(name)                                                                 \
    api_->name = reinterpret_cast<decltype(api_->name)>(lib_.symbol("archive_" #name));            \
    if (api_->name == nullptr) error_ = PAKPEEK_ARCHIVE_SONAME " lacks archive_" #name;
    PAKPEEK_ARCHIVE_CALLS(PAKPEEK_ARCHIVE_FIND)
#undef PAKPEEK_ARCHIVE_FIND
}

archive_library::~archive_library() = default;

bool is_archive_name(std::string_view dos_name) {
    const std::size_t dot = dos_name.rfind('.');
    if (dot == dos_name.npos) return false;
    const std::string_view ext = dos_name.substr(dot);
    return ext == ".ZIP" || ext == ".LZH" || ext == ".LHA" || ext == ".RAR";
}

namespace {

// Searches one archive file, opened; host is its host path written as member paths are, and
// shown its path as the DOS report shows it.
void search_file(archive_search& s, dos::input_file& file, const std::string& host,
                 const std::string& shown) {
    const archive_library::api& lib = s.lib;
    std::uint64_t size = 0;
    if (file.bytes_left(size) != 0) size = 0;
    if (size > 0 && size <= read_block) {
        // A small archive is read in one call, and libarchive seeks in memory.
        std::vector<char> bytes(static_cast<std::size_t>(size));
        std::size_t have = 0, got = 0;
        while (have < bytes.size() &&
               file.read(bytes.data() + have, bytes.size() - have, got) == 0 && got != 0)
            have += got;
        archive_ptr a = new_reader(lib);
        if (!a) {
            s.pass_over(host, "no memory to search the archive");
            return;
        }
        if (lib.read_open_memory(a.get(), bytes.data(), have) != ARCHIVE_OK) {
            if (empty_archive(bytes.data(), have, host)) return;
            s.pass_over(host, "damaged archive");
            return;
        }
        s.search_top(a.get(), host, shown);
        return;
    }
    file_source source{file};
    source.size = size;
    archive_ptr a = new_reader(lib);
    if (!a) {
        s.pass_over(host, "no memory to search the archive");
        return;
    }
    lib.read_set_callback_data(a.get(), &source);
    lib.read_set_read_callback(a.get(), source_read);
    lib.read_set_seek_callback(a.get(), source_seek);
    lib.read_set_skip_callback(a.get(), source_skip);
    if (lib.read_open1(a.get()) != ARCHIVE_OK) {
        s.pass_over(host, "damaged archive");
        return;
    }
    s.search_top(a.get(), host, shown);
}

// A pattern whose directory part goes into an archive ("GAMES\DOOM.ZIP\BIN\"): the
// longest leading part that names an archive file is searched, below the directories behind
// it. False when no part names one.
bool check_archive_dir(archive_search& s, std::string_view dir) {
    std::size_t end = dir.size() - 1; // the separator that ends a component
    while (end > 0) {
        const std::size_t before = dir.find_last_of(":\\/", end - 1);
        const std::size_t start = before == dir.npos ? 0 : before + 1;
        const std::string_view archive_path = dir.substr(0, end);
        std::string host;
        dos::input_file file;
        if (is_archive_name(dos::upper_case(dir.substr(start, end - start))) &&
            s.state.disk.resolve(archive_path, host) == 0 &&
            s.state.disk.open_read(archive_path, file) == 0) {
            std::string_view rest = dir.substr(end + 1);
            while (!rest.empty()) {
                const std::size_t cut = rest.find_first_of("\\/");
                if (cut != 0) s.inside.push_back(dos::upper_case(rest.substr(0, cut)));
                rest = cut == rest.npos ? std::string_view() : rest.substr(cut + 1);
            }
            const std::string host_shown = escape_bang(dos::drive::absolute(host));
            search_file(s, file, host_shown, escape_bang(archive_path));
            if (s.found || !s.folder_named) return true;
            // A directory of the archive named in full stands for its .EXE members, as a
            // folder on disk does; found, though it may hold none.
            std::array<char, 11> exe{};
            dos::name_template("*.EXE", exe);
            archive_search in{s.lib, s.state, exe, s.separator, false, s.inside, {}};
            in.inside.push_back(s.folder);
            in.typed = s.typed;
            dos::input_file again;
            if (s.state.disk.open_read(archive_path, again) == 0)
                search_file(in, again, host_shown, escape_bang(archive_path));
            s.found = true;
            return true;
        }
        if (before == dir.npos) break;
        end = before;
    }
    return false;
}

} // namespace

// A pattern's name in upper case when it has no wildcards and is no DOS name (a longer
// name, or one with blanks), else empty; a template that matches no DOS name where such a
// name makes none (it may still name a member).
std::string exact_name(std::string_view name, std::array<char, 11>& tmpl, bool& usable) {
    const bool wild = name.find_first_of("*?") != name.npos;
    usable = dos::name_template(name, tmpl);
    if (wild || name.empty()) return {};
    if (!usable) {
        tmpl.fill('\x01');
        usable = true;
    }
    std::string upper = dos::upper_case(name);
    return lone_dos_name(upper) == upper ? std::string() : upper;
}

bool check_archives(run_state& state, std::string_view path, std::string_view dir) {
    std::array<char, 11> name{};
    bool usable = false;
    // A pattern that ends in a separator stands for the .EXE files of its directory.
    const std::string_view name_text = path.substr(dir.size());
    const bool whole_dir = name_text.empty() && !dir.empty();
    std::string exact = exact_name(whole_dir ? "*.EXE" : name_text, name, usable);
    if (!usable) return false;
    // libarchive turns names into text by the thread's locale: in UTF-8 it loses none.
    const dos::utf8_ctype::scope names_in_utf8(state.archive_lib->names());
    dos::find_record rec;
    dos::dir_search listing(state.disk);
    const archive_library::api& lib = state.archive_lib->calls();
    archive_search s{lib, state, name, dir.ends_with('/') ? '/' : '\\', false, {}, {}};
    s.typed = std::min(state.typed_dir, dir.size());
    s.exact = std::move(exact);
    s.whole_dir = whole_dir;
    if (name_text.find_first_of("*?") == name_text.npos) s.folder = dos::upper_case(name_text);
    const std::string all = std::string(path.substr(0, dir.size())) + "*.*";
    int rc = listing.find_first(all, search_attributes, rec);
    if (rc != 0 && rc != dos::err::no_more_files && !dir.empty()) {
        check_archive_dir(s, dir);
        return s.found;
    }
    for (; rc == 0; rc = listing.find_next(rec)) {
        const auto* field = reinterpret_cast<const char*>(rec.name_field());
        const std::string dos_name(field, std::find(field, field + rec.name_size, '\0'));
        if (!is_archive_name(dos_name)) continue;
        const std::string host = escape_bang(dos::drive::absolute(listing.found_host_path()));
        dos::input_file file;
        if (listing.open_found(file) != 0) {
            s.pass_over(host, "archive not readable");
            continue;
        }
        search_file(s, file, host, std::string(dir) + escape_bang(dos_name));
    }
    return s.found;
}

bool check_archives_in(run_state& state, const walked_dir& w, std::string_view name) {
    std::array<char, 11> tmpl{};
    bool usable = false;
    std::string exact = exact_name(name, tmpl, usable);
    if (!w.readable || !usable) return false;
    const char separator = w.shown.ends_with('/') ? '/' : '\\';
    const std::size_t typed = std::min(state.typed_dir, w.shown.size());
    // The archives among the files of the listing, as a search for "*.*" finds them: in byte
    // order of their DOS names, directories and other special files left out.
    std::vector<const dos::dir_entry*> archives;
    for (const dos::dir_entry& e : w.listing)
        if (e.type != dos::entry_type::directory && e.type != dos::entry_type::other &&
            is_archive_name(e.dos))
            archives.push_back(&e);
    std::sort(archives.begin(), archives.end(),
              [](const dos::dir_entry* a, const dos::dir_entry* b) { return a->dos < b->dos; });
    // Each archive is searched by a job of its own, on the directory's own handle.
    std::shared_ptr<dos::open_dir> dir;
    for (const dos::dir_entry* e : archives) {
        if (e->type != dos::entry_type::regular && !w.dir.is_regular(e->host)) continue;
        if (!dir) {
            dir = std::make_shared<dos::open_dir>();
            if (dir->open_same(w.dir.fd()) != 0) return false;
        }
        std::string host = escape_bang(dos::drive::absolute(dos::host_join(w.host, e->host)));
        std::string shown = w.shown + escape_bang(e->dos.str());
        auto job = [dir, tmpl, separator, typed, exact, host = std::move(host),
                    shown = std::move(shown), host_name = e->host](job_state& js) {
            run_state& own = js.state;
            // libarchive turns names into text by the thread's locale: in UTF-8 it loses none.
            const dos::utf8_ctype::scope names_in_utf8(own.archive_lib->names());
            archive_search s{own.archive_lib->calls(), own, tmpl, separator, false, {}, {}};
            s.typed = typed;
            s.exact = exact;
            dos::input_file file;
            dos::open_dir local;
            if (js.usable(*dir, local).open_file(host_name, file) != 0) {
                s.pass_over(host, "archive not readable");
            } else {
                own.disk.plan_reads(file);
                search_file(s, file, host, shown);
            }
            js.found = s.found;
        };
        state.work->submit(std::move(job), state.pattern_found);
    }
    return false;
}

} // namespace pakpeek
