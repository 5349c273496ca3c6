#pragma once
// Files replaced whole or not at all, and the cleanup of unfinished ones when the program
// ends from a signal. Every call that can fail returns a DOS error number (err::).
#include "platform/text/dos_errors.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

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
    // The modification time that the file gets when it is committed, in nanoseconds since
    // the epoch (else the time of its writing).
    void set_modified(std::int64_t ns) { modified_ns_ = ns; }
    // Stamps the file and waits until what was written is on the disk, ahead of the commit,
    // which then does not sync it again: for a file that is complete while other work goes
    // on. On failure the file is abandoned.
    int sync();
    // Stamps the file and starts its writeback without waiting, so that the syncs of files
    // written one after the other overlap. On failure the file is abandoned.
    int start_sync() { return prepare(); }

  private:
    friend class drive;
    friend int commit_all(output_file* const* files, std::size_t count);
    // Stamps, syncs and closes the temporary file, ready to be renamed.
    int finish();
    // Stamps the file and starts the writeback of what was written, so that the syncs of a
    // set overlap and one journal commit holds the metadata of all of them.
    int prepare();
    // Creates the temporary file beside final_path and notes it for remove_unfinished_files;
    // with existing given, the temporary file is a second name of that host file.
    int start(const std::string& final_path, const std::string& existing = {});
    int fd_ = -1;
    int failed_ = 0;
    bool prepared_ = false;
    bool synced_ = false;
    std::string temp_path_, final_path_;
    std::size_t write_budget_ = static_cast<std::size_t>(-1); // bytes until an injected fault
    int write_fault_ = 0;
    int unfinished_slot_ = -1; // where remove_unfinished_files finds the temporary file
    std::int64_t modified_ns_ = -1;
    int rename_fault_ = 0; // an injected failure of the rename (tests only)
    void (*between_renames_)() = nullptr;
};

// Removes the temporary files of every output_file not yet committed or abandoned, for a
// program that ends from a signal handler, where no destructor runs. Safe in a signal
// handler: it only calls unlink.
void remove_unfinished_files() noexcept;

} // namespace dos
