#pragma once
// Standard output written through stdio that owns up to its failures, and the one end of
// every program's standard output. Apart from checked_output so that a program that writes
// with stdio alone links no stream buffer.
#include <cstddef>
#include <cstdio>
#include <string>
#include <sys/types.h>

namespace dos {

// While one lives, stdout writes through a FILE of its own over descriptor 1 whose every
// write() is checked and whose first failure is kept with its errno (stdio forgets it once
// a later call succeeds). One per program, made in main before anything is written.
class checked_stdout {
  public:
    checked_stdout();
    checked_stdout(const checked_stdout&) = delete;
    checked_stdout& operator=(const checked_stdout&) = delete;
    ~checked_stdout();
    // Writes out what stdout holds, gives stdout back and closes descriptor 1; the errno of
    // the first failure of the whole output, that close's included, 0 when every byte went
    // out. A descriptor closed from the start fails nothing when nothing was written.
    int finish();

  private:
    static ssize_t write_through(void* cookie, const char* bytes, std::size_t n);
    int failure_ = 0;
    bool wrote_ = false;
    bool finished_ = false;
    std::FILE* own_ = nullptr;
    std::FILE* saved_ = nullptr;
};

// The one end of every program's standard output: after a finish gave failure (an errno),
// "PROGRAM: standard output: REASON" on stderr and failure_status; with failure 0, status.
int end_output(const char* program, int failure, int status, int failure_status);

// The text of an errno value, as a message line ends with it.
std::string error_text(int errno_value);

} // namespace dos
