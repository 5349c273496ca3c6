#pragma once
// The DOS view of the host file system: one drive C: over a host directory, DOS paths and
// 8.3 names, files opened for reading, text and 16-bit integer files, stamps in DOS's packed
// form, and files replaced whole or not at all. Every call that can fail returns a DOS error
// number (platform/program_end.h, err::), 0 on success.
#include "platform/dos_names.h"
#include "platform/program_end.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct file_stamp {
    int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const file_stamp&) const = default;
};

struct packed_stamp {
    std::uint16_t date = 0x21; // 1980-01-01
    std::uint16_t time = 0;
};

file_stamp unpack_stamp(packed_stamp p);
// A host modification time (seconds since the epoch) as the DOS stamp of local time: seconds
// rounded down to even, clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
packed_stamp pack_time(std::int64_t unix_seconds);

// A regular file (or a link to one) opened for reading. Closed by close() or the destructor.
class input_file {
  public:
    input_file() = default;
    input_file(const input_file&) = delete;
    input_file& operator=(const input_file&) = delete;
    input_file(input_file&& o) noexcept;
    input_file& operator=(input_file&& o) noexcept;
    ~input_file();

    bool is_open() const { return fd_ >= 0; }
    // Reads up to size bytes; got receives how many (0 at the end). Fewer than size bytes
    // come only at the end of the file.
    int read(void* buffer, std::size_t size, std::size_t& got);
    int stamp(packed_stamp& out) const;
    // The modification time as file_stamp fields (the packed stamp unpacked).
    int stamp(file_stamp& out) const;
    // Closes the file; err::invalid_handle when it was not open.
    int close();

  private:
    friend class drive;
    friend class dir_search;
    int fd_ = -1;
    std::size_t read_budget_ = static_cast<std::size_t>(-1); // bytes until an injected fault
    int read_fault_ = 0;
};

// Reads a file of 16-bit signed integers, low byte first, from the current position: at most
// limit of them into out (which is cleared); more tells whether the file holds further bytes
// behind them. A last odd byte is no integer and is not counted.
int read_int16s(input_file& f, std::vector<std::int16_t>& out, std::size_t limit, bool& more);

// Text reading over an input_file: lines end at CR LF or LF alone, and a Ctrl-Z (26) ends
// the text as the physical end does. Buffered; one sequential pass.
class text_reader {
  public:
    explicit text_reader(input_file& f) : file_(f) {}
    // The next byte without taking it, or -1 at the end of the text (or after an error).
    int peek();
    int get();
    bool at_end() { return peek() < 0; }
    // Reads the rest of the current line, keeping at most keep bytes of it in line, and
    // takes its line end. A last line without line end is read whole.
    void read_line(std::string& line, std::size_t keep = std::string::npos);
    // The DOS error of a failed read, 0 while none has failed.
    int error() const { return error_; }

  private:
    bool fill();
    input_file& file_;
    char buf_[65536];
    std::size_t pos_ = 0, len_ = 0;
    bool ended_ = false;
    int error_ = 0;
};

// A file being written under a DOS name. Bytes go to a temporary file in the same host
// directory; commit() renames it over the old file once it is complete and closed. Without
// a commit (an error, an exception, a signal handled by the program) the temporary file is
// removed and the old file stays as it was.
class output_file {
  public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file();

    bool is_open() const { return fd_ >= 0; }
    // Writes all of bytes. On failure the file is abandoned and later calls fail too.
    int write(std::string_view bytes);
    // Flushes, closes and renames the temporary file over the final one. On failure the
    // temporary file is removed and the old file stays as it was.
    int commit();
    // Drops the temporary file; the old file stays.
    void abandon();

  private:
    friend class drive;
    int fd_ = -1;
    int failed_ = 0;
    std::string temp_path_, final_path_;
    std::size_t write_budget_ = static_cast<std::size_t>(-1); // bytes until an injected fault
    int write_fault_ = 0;
    int unfinished_slot_ = -1; // where remove_unfinished_files finds the temporary file
};

// Removes the temporary files of every output_file not yet committed or abandoned, for a
// program that ends from a signal handler, where no destructor runs. Safe in a signal
// handler: it only calls unlink.
void remove_unfinished_files() noexcept;

// Failures a test can make the files of a drive meet: after the given number of bytes, a
// read or write fails with the given DOS error.
struct fault_plan {
    std::size_t read_fails_after = static_cast<std::size_t>(-1);
    int read_error = err::read_fault;
    std::size_t write_fails_after = static_cast<std::size_t>(-1);
    int write_error = err::disk_full;
};

// A DOS path taken apart, before any host directory is looked at: whether it starts at the
// root, how many ".." go above its start (they stop at the root), and its components with
// "." and inner ".." applied. The path ends at a NUL, as DOS paths do. Fails with
// path_not_found for a drive other than C:.
struct dos_path {
    bool absolute = false;
    std::size_t ups = 0;
    std::vector<std::string> components;
};
int parse_dos_path(std::string_view text, dos_path& out);

class drive {
  public:
    // host_root is the host directory that is C:\ ("/" for the programs).
    explicit drive(std::string host_root);

    char letter() const { return 'C'; }
    // "C:\" at the root, else "C:\" and the components by their DOS names, joined by "\".
    std::string current_dir() const;

    // The host path of an existing file or directory named by a DOS path.
    int resolve(std::string_view dos_path, std::string& host_path) const;
    // Opens a regular file for reading. A directory, FIFO, socket or device is refused with
    // access denied, so no read can block.
    int open_read(std::string_view dos_path, input_file& out) const;
    // Starts writing a file under a DOS name: an existing file that the name resolves to (in
    // any case) is the one replaced, else the new file's host name is the last component as
    // given.
    int create(std::string_view dos_path, output_file& out) const;

    const std::string& host_root() const { return root_; }
    // The DOS name of a host directory entry, as a search or current_dir shows it.
    int dos_name_of(const std::string& host_dir, const std::string& host_name,
                    std::string& out) const;
    // The entries of a host directory with their DOS names. The drive keeps the last listing
    // that it read and gives it again while the directory is unchanged, so that opening the
    // files of one directory one after the other reads it once; fresh reads it anew. out
    // stays valid until the next call.
    int listing(const std::string& host_dir, bool fresh, const std::vector<dir_entry>*& out) const;

    // Files opened or created from here on meet these failures (tests only).
    void set_faults(const fault_plan& plan) { faults_ = plan; }

  private:
    friend class dir_search;
    // The host path of the directory that holds the last component of a DOS path, and that
    // component (empty when the path names a directory itself, as "C:\" or "..").
    int resolve_parent(std::string_view dos_path, std::string& host_dir, std::string& last) const;
    // One DOS path component in a host directory: its exact host name, else the entry whose
    // DOS name is the component upper-cased, else the first entry (in byte order) whose name
    // equals it ignoring case.
    int find_entry(const std::string& dir, std::string_view comp, std::string& host_name) const;
    struct listing_cache;
    int load_listing(const std::string& host_dir, bool fresh, bool& loaded) const;

    std::string root_;
    fault_plan faults_;
    mutable std::shared_ptr<listing_cache> cache_; // shared by copies; checked on every use
};

} // namespace dos
