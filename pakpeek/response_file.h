#pragma once
// Response files: a text file whose every line is one file pattern.
#include "pakpeek/run_state.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pakpeek {

// Where the line reader gets its bytes: read() returns how many it put into buffer, 0 at
// the end (a read error ends the source as its end would).
class byte_source {
  public:
    virtual ~byte_source() = default;
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Splits a response file into lines, each read whole and used unchanged:
// - a line ends at a CR, and the byte after the CR (normally the LF) is passed over;
// - a line ends at an LF that no CR leads;
// - in the last piece of the file, which holds neither, a Ctrl-Z (26) ends the line and
//   the next line begins two bytes after it; without a Ctrl-Z the piece is one line.
// So every byte that is left yields at least one more line, an empty one included.
class response_lines {
  public:
    explicit response_lines(byte_source& source) : source_(source) {}
    // The next line; false when no byte is left.
    bool next(std::string& line);

  private:
    bool have_byte();
    byte_source& source_;
    std::vector<char> buf_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

// Reads the response file named name, handing each line to check_spec in order, to the end
// of the file. Only a regular file opens; one that cannot be opened is passed over without
// output.
void read_response_file(run_state& state, std::string_view name);

} // namespace pakpeek
