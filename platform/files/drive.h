#pragma once
// The DOS view of the host file system: one drive C: over a host directory, whose DOS paths
// and 8.3 names lead to host files. Every call that can fail returns a DOS error number
// (err::), 0 on success.
#include "platform/files/dos_names.h"
#include "platform/files/dos_path.h"
#include "platform/files/input_file.h"
#include "platform/files/output_file.h"
#include "platform/system/clock.h"
#include "platform/text/dos_errors.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace dos {

// Failures a test can make the files of a drive meet: after the given number of bytes, a
// read or write fails with the given DOS error.
struct fault_plan {
    std::size_t read_fails_after = static_cast<std::size_t>(-1);
    int read_error = err::read_fault;
    std::size_t write_fails_after = static_cast<std::size_t>(-1);
    int write_error = err::disk_full;
    // The rename that commits a file of this host name fails with rename_error.
    std::string rename_fails_for = {};
    int rename_error = err::access_denied;
    // Called after each rename but the last of commit_all, to send a signal meanwhile.
    void (*between_renames)() = nullptr;
    // create_link fails as on a file system that gives a file no second name.
    bool links_fail = false;
};

class drive {
  public:
    // host_root is the host directory that is C:\ ("/" for the programs). Relative DOS
    // paths start in the working directory. When it cannot be named (deleted while the
    // program runs, or deeper than PATH_MAX) they are resolved from it all the same, by
    // relative host paths, never from the root; under a root other than "/" they then fail
    // with path_not_found.
    explicit drive(std::string host_root);

    // "C:\" at the root, else "C:\" and the components by their DOS names, joined by "\";
    // "C:." for a working directory that cannot be named.
    std::string current_dir() const;

    // A host path that this drive gives relative to the working directory, made absolute;
    // unchanged when it is absolute already or the working directory cannot be named.
    static std::string absolute(const std::string& host_path);

    // The host path of an existing file or directory named by a DOS path; relative to the
    // working directory for a relative DOS path on a drive over "/".
    int resolve(std::string_view dos_path, std::string& host_path) const;
    // Opens a regular file for reading. A directory, FIFO, socket or device is refused with
    // access denied, so no read can block.
    int open_read(std::string_view dos_path, input_file& out) const;
    // Opens for reading a file that is read once from start to end: a regular file, a FIFO
    // or a pipe (/dev/stdin, /dev/fd/N). A FIFO's open waits for its writer, as any reader
    // of one does. Anything else is refused with access denied, and kind, when given, then
    // says what it is ("a directory", "a device", "a socket").
    int open_stream(std::string_view dos_path, input_file& out,
                    std::string_view* kind = nullptr) const;
    // What a DOS path names when that is no regular file and no directory: "a FIFO",
    // "a device", "a socket" or "a symbolic link to nothing"; empty when it names a regular
    // file, a directory or nothing at all.
    std::string_view odd_kind(std::string_view dos_path) const;
    // Why a DOS path cannot be opened for reading as a file although it names something:
    // "not a regular file (a directory)" (or a FIFO, a device, a socket), "a symbolic link
    // to nothing", "not readable" (its permissions), or that its folder cannot be read to
    // look for it; empty when it names nothing at all, or a regular file that can be read.
    std::string why_unreadable(std::string_view dos_path) const;
    // Whether a DOS path names an existing directory (or a link to one).
    bool names_directory(std::string_view dos_path) const;
    // The regular file (or link to one) that a DOS path without wildcards names: its
    // directories as resolve finds them, its last component by its exact host name first
    // (of any length, with blanks, dots or any other bytes but "\" and "/"), else as
    // resolve finds it. file_not_found when there is none or it is no regular file.
    // With open given, the file is opened for reading as well, as open_read opens it, and
    // open_error tells why it could not be (it is found all the same).
    int find_file(std::string_view dos_path, std::string& host_dir, std::string& host_name,
                  input_file* open = nullptr, int* open_error = nullptr) const;
    // The host directory of a DOS path's last component, as resolve finds it, and that
    // component as given (empty when the path names a directory itself).
    int split_path(std::string_view dos_path, std::string& host_dir, std::string& last) const {
        return resolve_parent(dos_path, host_dir, last);
    }
    // What the last component of a DOS path names by its exact host name, with one stat
    // (links followed): its directories as resolve finds them, and the stat. file_not_found
    // when that exact name names nothing, so that the caller may look further.
    int stat_exact(std::string_view dos_path, std::string& host_dir, std::string& host_name,
                   struct stat& st) const;
    // Opens for reading a regular file that stat_exact has just found, taking its size and
    // time from that stat rather than asking again. O_NONBLOCK keeps anything put in its
    // place since from blocking a read.
    int open_stated(const std::string& host_path, const struct stat& st, input_file& out) const;
    // Starts writing a file under a DOS name: an existing file that the name resolves to (in
    // any case) is the one replaced, else the new file's host name is the last component as
    // given. The file is always one of that directory: a symbolic link of the name is
    // replaced by the new file, not written through; a directory or other special file of
    // the name is access_denied. The new file has the old one's permissions where that was
    // a regular file, less any setuid, setgid or sticky bit, else 0666 less the umask.
    int create(std::string_view dos_path, output_file& out) const;
    // The same for a file that is to hold what an existing file of the drive holds: a
    // second name (a hard link) of it instead of a copy, its bytes and time that file's,
    // nothing to be written. Fails with the error of the link where the file system gives
    // a file no second name, so that the caller can copy instead.
    int create_link(std::string_view dos_path, std::string_view existing_dos_path,
                    output_file& out) const;

    // The DOS name of a host directory entry, as a search or current_dir shows it.
    int dos_name_of(const std::string& host_dir, const std::string& host_name,
                    std::string& out) const;
    // The same from a listing read for this answer alone, neither kept nor stamped: for
    // the folders of a path that are named once a run.
    int dos_name_read_once(const std::string& host_dir, const std::string& host_name,
                           std::string& out) const;
    // The entries of a host directory with their DOS names. The drive keeps the listings of
    // the last few directories that it read and gives each again while its stamps show the
    // directory unchanged, so that opening the files of a directory one after the other, or
    // searching it for several patterns, reads it once; fresh reads it anew. out stays valid
    // until the next call.
    int listing(const std::string& host_dir, bool fresh, const std::vector<dir_entry>*& out) const;

    // How many directory listings this drive and its copies have read (for tests and
    // benchmarks of the cache).
    std::size_t listings_read() const;

    // Gives a file opened elsewhere (through a directory's handle) the read failures that
    // this drive's files meet.
    void plan_reads(input_file& f) const {
        f.read_budget_ = faults_.read_fails_after;
        f.read_fault_ = faults_.read_error;
    }
    // Files opened or created from here on meet these failures (tests only).
    void set_faults(const fault_plan& plan) { faults_ = plan; }
    // The clock that tells whether a directory's stamps are old enough for its listing to
    // be kept (nanoseconds since the epoch; the real time unless a test sets one). Copies
    // share it; it must outlive them.
    void set_listing_clock(clock& c) { listing_clock_ = &c; }

  private:
    friend class dir_search;
    // The host path of the directory that holds the last component of a DOS path, and that
    // component (empty when the path names a directory itself, as "C:\" or "..").
    int resolve_parent(std::string_view dos_path, std::string& host_dir, std::string& last) const;
    // create and create_link: existing empty for a file of its own.
    int create_file(std::string_view dos_path, std::string_view existing, output_file& out) const;
    void plan_faults(const std::string& final_path, output_file& out) const;
    // One DOS path component in a host directory: its exact host name (unless exact_first
    // is false), else the entry whose DOS name is the component upper-cased, else the first
    // entry (in byte order) whose name equals it ignoring case.
    int find_entry(const std::string& dir, std::string_view comp, std::string& host_name,
                   bool exact_first = true) const;
    // Opens a file that a stat has just shown to be a regular file.
    int open_regular(const std::string& host_path, input_file& out) const;
    // resolve, with the stat of what the path names (of a path that names a directory
    // itself, only with stat_dir).
    int resolve_stat(std::string_view dos_path, std::string& host_path, struct stat& st,
                     bool stat_dir) const;
    struct listing_cache;
    struct listing_store;
    // listing, held for as long as the caller keeps it (a search over it).
    int kept_listing(const std::string& host_dir,
                     std::shared_ptr<const std::vector<dir_entry>>& out) const;
    // The kept listing of host_dir while its stamps match (unless fresh), else a new one;
    // loaded tells which. out stays valid until the next call.
    int load_listing(const std::string& host_dir, bool fresh, listing_cache*& out,
                     bool& loaded) const;

    std::string root_;
    fault_plan faults_;
    clock* listing_clock_ = nullptr;
    mutable std::shared_ptr<listing_store> store_; // shared by copies; checked on every use
    // The folders found, both ways, kept for the run and shared by copies: the host
    // directory that a DOS path of a directory leads to, and a host folder's DOS name.
    struct folder_memo;
    mutable std::shared_ptr<folder_memo> memo_;
};

} // namespace dos
