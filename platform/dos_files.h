#pragma once
// The DOS view of the host file system: one drive C: over a host directory, DOS paths and
// 8.3 names, files opened for reading, text and 16-bit integer files, stamps in DOS's packed
// form, and files replaced whole or not at all. Every call that can fail returns a DOS error
// number (platform/program_end.h, err::), 0 on success.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
    // Reads up to size bytes; got receives how many (0 at the end).
    int read(void* buffer, std::size_t size, std::size_t& got);
    int stamp(packed_stamp& out) const;
    int close();

  private:
    friend class drive;
    int fd_ = -1;
};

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

    int write(std::string_view bytes);
    int commit();
    // Drops the temporary file; the old file stays.
    void abandon();

  private:
    friend class drive;
    int fd_ = -1;
    std::string temp_path_, final_path_;
};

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

  private:
    std::string root_;
};

} // namespace dos
