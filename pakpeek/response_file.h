#pragma once
// Response files: a text file whose every line is one file pattern.
#include "pakpeek/run_state.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pakpeek {

// Where the line reader gets its bytes: read() returns how many it put into buffer, 0 at
// the end (a read error ends the source as its end would); seek() moves to a byte offset
// from the start, false when it cannot.
class byte_source {
  public:
    virtual ~byte_source() = default;
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    virtual bool seek(std::uint64_t offset) = 0;
};

// The longest line that is a pattern: the longest path the host accepts. A longer line
// cannot name a file, so only its length is kept.
inline constexpr std::size_t longest_line = 4095;

// Splits a response file into lines, each used unchanged:
// - a UTF-8 byte-order mark at the start of the file is passed over;
// - a line ends at CR LF, at a CR alone and at an LF alone;
// - in the last piece of the file, which holds neither, a Ctrl-Z (26) ends the line and
//   the next line begins two bytes after it; without a Ctrl-Z the piece is one line.
// So every byte that is left yields at least one more line, an empty one included.
// A line longer than longest_line comes back cut to that length with too_long set; the
// reader's memory stays bounded by its buffer and that length, however long the line.
class response_lines {
  public:
    explicit response_lines(byte_source& source) : source_(source) {}
    // The next line; false when no byte is left.
    bool next(std::string& line, bool& too_long);

  private:
    bool have_byte();
    void skip_byte_order_mark();
    byte_source& source_;
    std::vector<char> buf_, next_buf_;
    std::size_t pos_ = 0;
    std::uint64_t buf_start_ = 0; // the file offset of buf_[0]
    bool ended_ = false;
    bool started_ = false;
};

// Reads the response file named name, handing each line to check_pattern in order, to the
// end of the file; an empty line, and a line too long to be a path, count as a pattern
// that finds nothing and are not said on err. A regular file, a FIFO and a pipe (/dev/stdin) are
// read; a file that cannot be opened is passed over without output, and one that is of another kind
// (a directory, a device) with a line on err.
void read_response_file(run_state& state, std::string_view name);

} // namespace pakpeek
