#pragma once
// A host file opened for reading as DOS reads it. Every call that can fail returns a DOS
// error number (err::), 0 on success.
#include "platform/files/dos_stamp.h"
#include "platform/text/dos_errors.h"

#include <cstddef>
#include <cstdint>

namespace dos {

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
    // One read of up to size bytes: fewer may come before the end (got 0 only at the end).
    int read_some(void* buffer, std::size_t size, std::size_t& got);
    // How many bytes the file holds behind the position of the next read, as it stood when
    // it was opened (it may have grown or shrunk since).
    int bytes_left(std::uint64_t& out) const;
    // How many bytes the file holds, as it stood when it was opened.
    int size(std::uint64_t& out) const;
    // Moves to a byte offset from the start, so that the next read starts there.
    int seek(std::uint64_t offset);
    // The modification time as the file had it when it was opened, packed, as file_stamp
    // fields (the packed stamp unpacked), and in nanoseconds since the epoch.
    int stamp(packed_stamp& out) const;
    int stamp(file_stamp& out) const;
    int modified(std::int64_t& ns) const;
    // Closes the file; err::invalid_handle when it was not open.
    int close();

  private:
    friend class drive;
    friend class dir_search;
    friend class open_dir;
    // What the stat of the opening showed, so that the questions above cost no further call.
    struct opened {
        bool known = false;
        std::int64_t size = 0;
        std::int64_t mtime_sec = 0;
        std::int64_t mtime_nsec = 0;
    };
    // The file's size and modification time, from opened_ or else from the file.
    int file_state(opened& out) const;

    int fd_ = -1;
    opened opened_;
    std::size_t read_budget_ = static_cast<std::size_t>(-1); // bytes until an injected fault
    int read_fault_ = 0;
};

} // namespace dos
