// The drive's listing of one directory, kept between calls, and the lookups of DOS names in
// it. Opening every file that a search found must not read the directory once per file.
#include "platform/drive.h"
#include "platform/text_case.h"

#include <cstdint>
#include <ctime>
#include <sys/stat.h>
#include <unordered_map>

namespace dos {

struct drive::listing_cache {
    std::string dir;
    struct stat st {};
    // A directory changed shortly before it was read might change again within the same
    // tick of its file system's clock, unseen by its stamps; such a listing is used once.
    bool settled = false;
    std::vector<dir_entry> entries;
    // Made on the first lookup: a search only walks the entries.
    bool indexed = false;
    std::unordered_map<std::string, std::size_t> by_dos, by_upper, by_host;

    void index() {
        if (indexed) return;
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

int drive::load_listing(const std::string& host_dir, bool fresh, bool& loaded) const {
    loaded = false;
    struct stat st;
    if (stat(host_dir.c_str(), &st) != 0) {
        const int e = dos_error_from_errno(errno);
        return e == err::file_not_found ? err::path_not_found : e;
    }
    if (!S_ISDIR(st.st_mode)) return err::path_not_found;
    if (!fresh && cache_ && cache_->settled && cache_->dir == host_dir &&
        same_state(cache_->st, st))
        return 0;

    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    cache_.reset(); // one listing at a time, also while the next is read
    auto c = std::make_shared<listing_cache>();
    if (int e = read_listing(host_dir, c->entries)) return e;
    c->dir = host_dir;
    c->st = st;
    c->settled = settled(st.st_mtim, now) && settled(st.st_ctim, now);
    cache_ = std::move(c);
    loaded = true;
    return 0;
}

int drive::listing(const std::string& host_dir, bool fresh,
                   const std::vector<dir_entry>*& out) const {
    bool loaded = false;
    if (int e = load_listing(host_dir, fresh, loaded)) return e;
    out = &cache_->entries;
    return 0;
}

int drive::find_entry(const std::string& dir, std::string_view comp, std::string& host_name) const {
    struct stat st;
    if (lstat(host_join(dir, comp).c_str(), &st) == 0) {
        host_name = comp;
        return 0;
    }
    const std::string up = upper_case(comp);
    for (bool fresh = false;; fresh = true) {
        bool loaded = false;
        if (int e = load_listing(dir, fresh, loaded)) return e;
        listing_cache& c = *cache_;
        c.index();
        std::size_t i = c.entries.size();
        if (auto a = c.by_dos.find(up); a != c.by_dos.end())
            i = a->second;
        else if (auto b = c.by_upper.find(up); b != c.by_upper.end())
            i = b->second;
        if (i == c.entries.size()) {
            if (loaded) return err::file_not_found;
            continue; // perhaps made since the listing was read
        }
        const std::string& host = c.entries[i].host;
        if (!loaded && lstat(host_join(dir, host).c_str(), &st) != 0) continue; // gone since
        host_name = host;
        return 0;
    }
}

int drive::dos_name_of(const std::string& host_dir, const std::string& host_name,
                       std::string& out) const {
    const std::string text = host_to_dos_text(host_name);
    // An upper-case short name is byte-smaller than every other name of its upper-cased
    // form, so it always keeps itself; no listing needed.
    if (is_short_name(text) && upper_case(text) == text) {
        out = text;
        return 0;
    }
    for (bool fresh = false;; fresh = true) {
        bool loaded = false;
        if (int e = load_listing(host_dir, fresh, loaded)) return e;
        cache_->index();
        const auto it = cache_->by_host.find(host_name);
        if (it != cache_->by_host.end()) {
            out = cache_->entries[it->second].dos;
            return 0;
        }
        if (loaded) return err::file_not_found;
    }
}

} // namespace dos
