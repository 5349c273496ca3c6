#pragma once
// A directory held by its handle, for a walk down a tree: each folder is opened from its
// parent's handle and read through its own, so no folder is found again from the root and a
// walk costs the same at any depth.
#include "platform/files/dos_names.h"
#include "platform/files/drive.h"
#include "platform/system/descriptors.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dos {

// A folder of a directory by both its names.
struct subdir {
    std::string dos;  // its DOS name
    std::string host; // its host name
};

// The entries of a listing in byte order of their host names, where a lookup starts from
// where the last one ended: names given in order (as a shell sorts them) cost one
// comparison each, any others a binary search.
class host_order {
  public:
    void make(const std::vector<dir_entry>& entries);
    const dir_entry* find(std::string_view host);

  private:
    std::vector<const dir_entry*> sorted_;
    std::size_t next_ = 0;
};

// The lookups of open_dir::find_file over one listing, by hash instead of a pass over the
// entries: made once for a directory in which many names are looked up. Each table is
// built on its first use; the listing must outlast the index and stay unchanged.
class listing_index {
  public:
    explicit listing_index(const std::vector<dir_entry>& entries) : entries_(entries) {}
    // The entry of that exact host name; null when none.
    const dir_entry* exact(std::string_view host);
    // The first entry whose DOS name is up; null when none.
    const dir_entry* by_dos(std::string_view up);
    // The byte-smallest entry whose name or DOS text upper-cased is up; null when none.
    const dir_entry* by_upper(const std::string& up);

  private:
    const std::vector<dir_entry>& entries_;
    bool hosts_made_ = false, dos_made_ = false, upper_made_ = false;
    host_order hosts_;
    std::unordered_map<std::string_view, const dir_entry*> dos_;
    std::unordered_map<std::string, const dir_entry*> upper_;
};

class open_dir {
  public:
    open_dir() = default;
    open_dir(open_dir&& o) noexcept;
    open_dir& operator=(open_dir&& o) noexcept;
    open_dir(const open_dir&) = delete;
    open_dir& operator=(const open_dir&) = delete;
    ~open_dir();

    // The directory that a DOS path names on a drive, found as resolve finds it. host_path()
    // is set once the path is resolved, also when the open then fails.
    int open(const drive& d, std::string_view dos_dir);
    // The directory that a handle holds, on a handle of its own.
    int open_same(int dir_fd);
    // The directory that a handle of source's table holds, on a handle of this thread's.
    int open_copy(const descriptor_source& source, int dir_fd);
    // The directory of a host path, as open() opens what a DOS path names.
    int open_host(const std::string& host_dir);
    // The directory host_name in parent; a symbolic link is not followed (path_not_found).
    // A directory that may be entered but not read is held all the same: its files can be
    // opened by name, and read() fails with access denied.
    int open_sub(const open_dir& parent, const std::string& host_name);
    // The parent of child again, as ".." from child; path_not_found unless it is the very
    // directory that this handle held before (moved folders are not followed).
    int reopen_from(const open_dir& child);
    // Lets the handle go while keeping what reopen_from checks against.
    void release();

    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The host path that open() was given, for the report, never opened again; empty for a
    // directory opened by open_sub, whose path a walk keeps itself (a copy in every level
    // would cost the square of the depth).
    const std::string& host_path() const { return host_; }

    // Its entries ("." and ".." left out) with their DOS names, read in one pass.
    int read(std::vector<dir_entry>& out) const;
    // The directories among entries (links to directories left out), in byte order of
    // their DOS names.
    void subdirs(const std::vector<dir_entry>& entries, std::vector<const dir_entry*>& out) const;

    // The regular file (or link to one) that a name without wildcards names in this
    // directory, as drive::find_file finds a path's last component: its exact host name
    // first, else the entry whose DOS name is the name upper-cased, else the byte-smallest
    // whose name or DOS text equals it ignoring case. file_not_found when there is none or it
    // is no regular file. entries is this directory's listing; with index (of entries),
    // the lookup costs no pass over them.
    int find_file(const std::vector<dir_entry>& entries, std::string_view name,
                  const dir_entry*& out, listing_index* index = nullptr) const;
    // Whether a name of this directory is a regular file or a link to one.
    bool is_regular(const std::string& host_name) const;
    // Opens a file of this directory for reading, as drive::open_read opens a regular file.
    int open_file(const std::string& host_name, input_file& out) const;
    // The same for an entry of its listing: one that the listing shows as regular is opened
    // without its link followed and costs no stat (a link put in its place since goes the
    // careful way), as a search opens the files it finds.
    int open_listed(const dir_entry& e, input_file& out) const {
        return open_listed(e.host, e.type, out);
    }
    int open_listed(const std::string& host_name, entry_type type, input_file& out) const;

  private:
    int opened(int fd);
    int fd_ = -1;
    std::string host_;
    std::uint64_t dev_ = 0, ino_ = 0;
    bool take(int fd);
};

// A directory's host names and their types, read once and without DOS names, for looking
// many names up in it by hash: names given one by one cost a lookup each instead of a stat.
class name_list {
  public:
    int read(const std::string& host_dir);
    // The entry of that exact host name; null when none (or none when it was read).
    const dir_entry* find(std::string_view host) { return by_host_.find(host); }
    const open_dir& dir() const { return dir_; }

  private:
    open_dir dir_;
    std::vector<dir_entry> entries_;
    host_order by_host_;
};

} // namespace dos
