#pragma once
// Standard output that owns up to its failures: a stream buffer over a file descriptor that
// checks every write() and keeps the first failure, so that a report lost to a full disk, a
// closed descriptor or a file size limit is a failure of the run, not a silent success.
#include "platform/output/checked_stdio.h"
#include <cstdio>

#include <streambuf>
#include <string>
#include <sys/types.h>
#include <vector>

namespace dos {

class checked_output final : public std::streambuf {
  public:
    // Writes to fd through a buffer of its own, emptied at each line end when fd is a
    // terminal, so that each line shows as it is made. A descriptor that is not open fails
    // from the start, with EBADF, and /dev/null takes its number, so that no file opened
    // later gets it and a write meant for the output reaches that file.
    explicit checked_output(int fd);
    checked_output(const checked_output&) = delete;
    checked_output& operator=(const checked_output&) = delete;
    ~checked_output() override;

    // The errno of the first write that failed; 0 while none has.
    int failure() const { return failure_; }
    // Writes what is buffered and closes the descriptor; the errno of the first failure of
    // the whole output, that close's included, 0 when every byte went out.
    int finish();

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    bool drain();
    int fd_;
    bool line_buffered_;
    int failure_ = 0;
    bool finished_ = false;
    std::vector<char> buf_;
};

// A write beyond the file size limit (ulimit -f) then fails with EFBIG, which the writer sees,
// instead of the signal ending the program with nothing said.
void fail_writes_over_size_limit();

} // namespace dos
