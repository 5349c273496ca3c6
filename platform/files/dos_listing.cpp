// The drive's listings of the directories it used last, kept between calls and checked
// against their stamps on every use, and the lookups of DOS names in them. Opening every
// file that a search found, several patterns over one directory, and the paths that climb
// through the same ancestors must not read a directory more than once.
#include "platform/files/drive.h"
#include "platform/text/text_case.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace dos {

struct drive::listing_cache {
    std::string dir;
    struct stat st {};
    // A directory changed shortly before it was read might change again within the same
    // tick of its file system's clock, unseen by its stamps; such a listing is used once.
    bool settled = false;
    std::vector<dir_entry> entries;
    // The DOS names, given on the first need: a lookup of a short name in a crowded
    // directory only compares the names of the same length.
    bool named = false;
    // Made on the first lookup of an alias: a search only walks the entries.
    bool indexed = false;
    std::unordered_map<std::string, std::size_t> by_dos, by_upper, by_host;

    void name() {
        if (named) return;
        assign_dos_names(entries);
        named = true;
    }

    void index() {
        if (indexed) return;
        name();
        by_dos.reserve(entries.size());
        by_host.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const dir_entry& e = entries[i];
            by_dos.emplace(e.dos, i);
            by_host.emplace(e.host, i);
            for (const std::string& key :
                 {upper_case(e.host), upper_case(host_to_dos_text(e.host))}) {
                auto [it, fresh] = by_upper.try_emplace(key, i);
                if (!fresh && e.host < entries[it->second].host) it->second = i;
            }
        }
        indexed = true;
    }

    // For a short name up (upper case, no "~", so no alias can be it), without the DOS
    // names: owner, the entry whose DOS name up is (the byte-smallest short name of that
    // form), and any, the byte-smallest entry whose name or DOS text equals up ignoring
    // case; entries.size() for none. The same answers as by_dos and by_upper give.
    // The DOS name of the entry host_name, whose DOS text is text.
    int dos_name(const std::string& text, const std::string& host_name, std::string& out);

    void case_variants(std::string_view up, std::size_t& owner, std::size_t& any) const {
        owner = any = entries.size();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string& host = entries[i].host;
            const bool ascii = std::all_of(host.begin(), host.end(), [](char c) {
                return static_cast<unsigned char>(c) < 128;
            });
            if (ascii && host.size() != up.size()) continue;
            const std::string text = ascii ? host : host_to_dos_text(host);
            const bool as_text = upper_case(text) == up;
            if (!as_text && !(!ascii && upper_case(host) == up)) continue;
            if (any == entries.size() || host < entries[any].host) any = i;
            if (as_text && is_short_name(text) &&
                (owner == entries.size() || host < entries[owner].host))
                owner = i;
        }
    }
};

namespace {

bool same_state(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Whether a stamp lies far enough in the past that a change now would give another stamp.
// File systems with whole-second stamps (FAT's are even two seconds) need two seconds; the
// others stamp from the kernel's coarse clock, whose tick is at most 10 ms.
bool settled(const timespec& stamp, const timespec& now) {
    const std::int64_t margin_ns = stamp.tv_nsec == 0 ? 2'000'000'000 : 50'000'000;
    const std::int64_t age_ns =
        (std::int64_t(now.tv_sec) - stamp.tv_sec) * 1'000'000'000 + (now.tv_nsec - stamp.tv_nsec);
    return age_ns > margin_ns;
}

} // namespace

// The listings kept, the one used last first. A few directories are what a program works
// in at a time (the working directory, the data directory and their ancestors); the bound
// on their entries keeps a run over many crowded directories from holding them all.
struct drive::listing_store {
    static constexpr std::size_t most_listings = 16, most_entries = 200000;
    // Shared, so that a search can go on over a listing that the store has let go.
    std::vector<std::shared_ptr<listing_cache>> kept;
    std::size_t reads = 0;

    void keep(std::shared_ptr<listing_cache> c) {
        kept.insert(kept.begin(), std::move(c));
        std::size_t entries = 0, n = 0;
        while (n < kept.size() && n < most_listings &&
               (n == 0 || entries + kept[n]->entries.size() <= most_entries))
            entries += kept[n++]->entries.size();
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(n), kept.end());
    }
};

int drive::load_listing(const std::string& host_dir, bool fresh, listing_cache*& out,
                        bool& loaded) const {
    loaded = false;
    struct stat st;
    if (stat(host_dir.c_str(), &st) != 0) {
        const int e = dos_error_from_errno(errno);
        return e == err::file_not_found ? err::path_not_found : e;
    }
    if (!S_ISDIR(st.st_mode)) return err::path_not_found;
    if (!store_) store_ = std::make_shared<listing_store>();
    auto& kept = store_->kept;
    const auto it =
        std::find_if(kept.begin(), kept.end(), [&](const auto& c) { return c->dir == host_dir; });
    if (it != kept.end()) {
        if (!fresh && (*it)->settled && same_state((*it)->st, st)) {
            std::rotate(kept.begin(), it, it + 1);
            out = kept.front().get();
            return 0;
        }
        kept.erase(it); // stale: not held while the new listing is read
    }

    timespec now{};
    if (listing_clock_) {
        const std::uint64_t ns = listing_clock_->now_ns();
        now.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
        now.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    } else {
        clock_gettime(CLOCK_REALTIME, &now);
    }
    auto c = std::make_shared<listing_cache>();
    ++store_->reads;
    if (int e = read_listing(host_dir, c->entries, false)) return e;
    c->dir = host_dir;
    c->st = st;
    c->settled = settled(st.st_mtim, now) && settled(st.st_ctim, now);
    out = c.get();
    store_->keep(std::move(c));
    loaded = true;
    return 0;
}

std::size_t drive::listings_read() const {
    return store_ ? store_->reads : 0;
}

int drive::kept_listing(const std::string& host_dir,
                        std::shared_ptr<const std::vector<dir_entry>>& out) const {
    const std::vector<dir_entry>* entries = nullptr;
    if (int e = listing(host_dir, false, entries)) return e;
    // listing put the one it gave first in the store.
    const std::shared_ptr<listing_cache>& c = store_->kept.front();
    out = std::shared_ptr<const std::vector<dir_entry>>(c, &c->entries);
    return 0;
}

int drive::listing(const std::string& host_dir, bool fresh,
                   const std::vector<dir_entry>*& out) const {
    listing_cache* c = nullptr;
    bool loaded = false;
    try {
        if (int e = load_listing(host_dir, fresh, c, loaded)) return e;
        c->name();
    } catch (const std::bad_alloc&) {
        if (store_) store_->kept.clear();
        return err::out_of_memory;
    }
    out = &c->entries;
    return 0;
}

int drive::find_entry(const std::string& dir, std::string_view comp, std::string& host_name,
                      bool exact_first) const {
    struct stat st;
    if (exact_first && lstat(host_join(dir, comp).c_str(), &st) == 0) {
        host_name = comp;
        return 0;
    }
    // Any other spelling is looked up in the directory's listing, read once and kept: trying
    // a name's case variants one by one costs up to 64 calls a folder, on every path.
    const std::string up = upper_case(comp);
    for (bool fresh = false;; fresh = true) {
        listing_cache* c = nullptr;
        bool loaded = false;
        if (int e = load_listing(dir, fresh, c, loaded)) return e;
        std::size_t i = c->entries.size();
        if (up.find('~') == std::string::npos && is_short_name(up) && !c->indexed) {
            std::size_t owner = 0, any = 0;
            c->case_variants(up, owner, any);
            i = owner < c->entries.size() ? owner : any;
        } else {
            c->index();
            if (auto a = c->by_dos.find(up); a != c->by_dos.end())
                i = a->second;
            else if (auto b = c->by_upper.find(up); b != c->by_upper.end())
                i = b->second;
        }
        // A kept listing passed its stamps: a name it lacks is not there.
        if (i == c->entries.size()) return err::file_not_found;
        const std::string& host = c->entries[i].host;
        if (!loaded && lstat(host_join(dir, host).c_str(), &st) != 0) continue; // gone since
        host_name = host;
        return 0;
    }
}

int drive::listing_cache::dos_name(const std::string& text, const std::string& host_name,
                                   std::string& out) {
    if (is_short_name(text) && !indexed) {
        // A short name keeps its upper-cased form unless a byte-smaller one of that form
        // has it; only then is it an alias, which needs every DOS name.
        std::size_t owner = 0, any = 0;
        case_variants(upper_case(text), owner, any);
        if (owner < entries.size() && entries[owner].host == host_name) {
            out = upper_case(text);
            return 0;
        }
    }
    index();
    const auto it = by_host.find(host_name);
    if (it == by_host.end()) return err::file_not_found;
    out = entries[it->second].dos;
    return 0;
}

namespace {

// An upper-case short name is byte-smaller than every other name of its upper-cased form,
// so it always keeps itself; no listing needed.
bool keeps_itself(const std::string& text) {
    return is_short_name(text) && upper_case(text) == text;
}

// The spellings of an ASCII short name that differ from it only in the case of its letters
// and come before it byte by byte: the names that would own its upper-cased form before it
// does. False when they are more than most.
bool smaller_spellings(const std::string& name, std::size_t most, std::vector<std::string>& out) {
    out.clear();
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (upper_case(name[i]) != lower_case(name[i])) letters.push_back(i);
    for (std::size_t k = 0; k < letters.size(); ++k) {
        const std::size_t at = letters[k];
        if (name[at] == upper_case(name[at])) continue; // an upper-case letter: none smaller
        // The letters before it as they are, it in upper case, any case behind it.
        const std::size_t rest = letters.size() - k - 1;
        if (rest >= 32 || out.size() + (std::size_t{1} << rest) > most) return false;
        for (std::size_t m = 0; m < std::size_t{1} << rest; ++m) {
            std::string v = name;
            v[at] = upper_case(name[at]);
            for (std::size_t j = 0; j < rest; ++j) {
                const std::size_t p = letters[k + 1 + j];
                v[p] = (m >> j & 1) != 0 ? upper_case(name[p]) : lower_case(name[p]);
            }
            out.push_back(std::move(v));
        }
    }
    return true;
}

bool is_ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 128; });
}

} // namespace

int drive::dos_name_of(const std::string& host_dir, const std::string& host_name,
                       std::string& out) const {
    const std::string text = host_to_dos_text(host_name);
    if (keeps_itself(text)) {
        out = text;
        return 0;
    }
    listing_cache* c = nullptr;
    bool loaded = false;
    if (int e = load_listing(host_dir, false, c, loaded)) return e;
    return c->dos_name(text, host_name, out);
}

int drive::dos_name_read_once(const std::string& host_dir, const std::string& host_name,
                              std::string& out) const {
    const std::string text = host_to_dos_text(host_name);
    if (keeps_itself(text)) {
        out = text;
        return 0;
    }
    listing_cache c;
    std::size_t& reads = (store_ ? store_ : store_ = std::make_shared<listing_store>())->reads;
    if (!is_ascii(host_name) || !is_short_name(text)) {
        ++reads;
        if (int e = read_listing(host_dir, c.entries, false)) return e;
        return c.dos_name(text, host_name, out);
    }
    // A short name keeps its upper-cased form unless a spelling of it that sorts before it
    // is there too. In a crowded folder a lookup of each such spelling costs less than the
    // listing (a folder in a parent of 20,000 entries started five times slower named from
    // the listing): a first read of a few entries tells a crowded folder, and its size how
    // crowded. Up to one lookup for every kilobyte of the folder is taken; the listing is
    // still read where the name is claimed (its alias needs every name) or the lookups
    // would be more. On a file system that ignores case a lookup finds the name itself,
    // and the listing decides.
    const int fd = ::open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int e = dos_error_from_errno(errno);
        return e == err::file_not_found ? err::path_not_found : e;
    }
    constexpr std::size_t first_read = 4096;
    std::size_t got = 0;
    if (int e = read_some_entries(fd, c.entries, first_read, got)) {
        ::close(fd);
        return e;
    }
    struct stat st;
    std::vector<std::string> spellings;
    if (got + 512 > first_read && fstat(fd, &st) == 0 &&
        smaller_spellings(host_name, static_cast<std::size_t>(st.st_size) / 1024, spellings)) {
        ::close(fd);
        const bool claimed = std::any_of(spellings.begin(), spellings.end(), [&](const auto& s) {
            struct stat other; // a lookup that cannot tell counts as a claim
            return lstat(host_join(host_dir, s).c_str(), &other) == 0 || errno != ENOENT;
        });
        if (!claimed) {
            out = upper_case(text);
            return 0;
        }
        ++reads;
        if (int e = read_listing(host_dir, c.entries, false)) return e;
        return c.dos_name(text, host_name, out);
    }
    ++reads;
    std::vector<dir_entry> rest;
    if (got > 0) {
        if (int e = read_entries(fd, rest, false)) return e;
    } else {
        ::close(fd);
    }
    c.entries.insert(c.entries.end(), std::make_move_iterator(rest.begin()),
                     std::make_move_iterator(rest.end()));
    return c.dos_name(text, host_name, out);
}

} // namespace dos
