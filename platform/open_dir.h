#pragma once
// A directory held by its handle, for a walk down a tree: each folder is opened from its
// parent's handle and read through its own, so no folder is found again from the root and a
// walk costs the same at any depth.
#include "platform/dos_names.h"
#include "platform/drive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dos {

// A folder of a directory by both its names.
struct subdir {
    std::string dos;  // its DOS name
    std::string host; // its host name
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
    // is no regular file. entries is this directory's listing.
    int find_file(const std::vector<dir_entry>& entries, std::string_view name,
                  const dir_entry*& out) const;
    // Opens a file of this directory for reading, as drive::open_read opens a regular file.
    int open_file(const std::string& host_name, input_file& out) const;

  private:
    int fd_ = -1;
    std::string host_;
    std::uint64_t dev_ = 0, ino_ = 0;
    bool take(int fd);
};

} // namespace dos
