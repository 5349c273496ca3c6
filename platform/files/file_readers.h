#pragma once
// Readers over an input_file: text lines as DOS writes them, and whole files.
#include "platform/files/input_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dos {

// Reads the rest of the file into out in a few large reads, at most limit bytes of it; more
// tells whether the file holds further bytes behind them, so that an oversized file costs
// no more than limit bytes of memory and time.
int read_all(input_file& file, std::string& out, std::size_t limit, bool& more);

// A buffer that files are read into, kept from file to file: it grows as asked, keeping what
// it holds, and is never cleared, so that its pages are touched once however many files
// pass through it.
class read_room {
  public:
    // The pieces that a large file is read in; the room holds one and the start of a line
    // read before it.
    static constexpr std::size_t piece = 32768;

    char* data() { return bytes_.get(); }
    std::size_t size() const { return size_; }
    // At least n bytes, the first size() of them as they were.
    void reserve(std::size_t n);

  private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

// Text reading over an input_file: lines end at CR LF or LF alone, and a Ctrl-Z (26) ends
// the text as the physical end does. Buffered; one sequential pass.
class text_reader {
  public:
    explicit text_reader(input_file& file) : file_(file) {}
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

} // namespace dos
