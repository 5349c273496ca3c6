#include "pakpeek/response_file.h"

#include "pakpeek/report.h"
#include "pakpeek/search.h"

#include <algorithm>

namespace pakpeek {

namespace {

constexpr std::size_t chunk = 65536;
constexpr char cr = 13, lf = 10, ctrl_z = 26;
constexpr std::uint64_t none = static_cast<std::uint64_t>(-1);
constexpr std::string_view utf8_bom = "\xef\xbb\xbf";

class file_source final : public byte_source {
  public:
    explicit file_source(dos::input_file& f) : file_(f) {}
    std::size_t read(char* buffer, std::size_t size) override {
        std::size_t got = 0;
        if (file_.read(buffer, size, got) != 0) return 0;
        return got;
    }
    bool seek(std::uint64_t offset) override { return file_.seek(offset) == 0; }

  private:
    dos::input_file& file_;
};

} // namespace

bool response_lines::have_byte() {
    if (pos_ < buf_.size()) return true;
    if (ended_) return false;
    // The last bytes read stay in buf_ at the end, where a Ctrl-Z may send the reader back.
    next_buf_.resize(chunk);
    const std::size_t got = source_.read(next_buf_.data(), chunk);
    if (got == 0) {
        ended_ = true;
        return false;
    }
    next_buf_.resize(got);
    buf_start_ += buf_.size();
    buf_.swap(next_buf_);
    pos_ = 0;
    return true;
}

void response_lines::skip_byte_order_mark() {
    // The start of the file may come in pieces: gather its first three bytes.
    while (!ended_ && buf_.size() < utf8_bom.size()) {
        const std::size_t had = buf_.size();
        buf_.resize(had + chunk);
        const std::size_t got = source_.read(buf_.data() + had, chunk);
        buf_.resize(had + got);
        if (got == 0) ended_ = true;
    }
    if (std::string_view(buf_.data(), std::min(buf_.size(), utf8_bom.size())) == utf8_bom)
        pos_ = utf8_bom.size();
}

bool response_lines::next(std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    if (!started_) {
        started_ = true;
        skip_byte_order_mark();
    }
    if (!have_byte()) return false;
    const std::uint64_t start = buf_start_ + pos_;
    std::uint64_t first_z = none; // the file offset of the line's first Ctrl-Z
    std::uint64_t length = 0;
    while (have_byte()) {
        const char* from = buf_.data() + pos_;
        const char* end = buf_.data() + buf_.size();
        const char* p = from;
        while (p < end && *p != cr && *p != lf) ++p;
        if (first_z == none)
            if (const char* z = std::find(from, p, ctrl_z); z != p)
                first_z = buf_start_ + pos_ + static_cast<std::size_t>(z - from);
        const auto piece = static_cast<std::size_t>(p - from);
        if (line.size() < longest_line)
            line.append(from, std::min(piece, longest_line - line.size()));
        length += piece;
        pos_ += piece;
        if (p == end) continue;
        ++pos_;
        if (*p == cr && have_byte() && buf_[pos_] == lf) ++pos_;
        too_long = length > longest_line;
        return true;
    }
    // The last piece of the file: a Ctrl-Z in it ends the line, and what follows the byte
    // after the Ctrl-Z is read as the next piece.
    const std::uint64_t file_end = start + length;
    if (first_z != none) {
        length = first_z - start;
        if (length < line.size()) line.resize(static_cast<std::size_t>(length));
        // The next line is still in the buffer unless the piece outgrew it; a pipe cannot
        // go back for it.
        if (first_z + 2 < file_end && first_z + 2 >= buf_start_) {
            pos_ = static_cast<std::size_t>(first_z + 2 - buf_start_);
        } else if (first_z + 2 < file_end && source_.seek(first_z + 2)) {
            buf_.clear();
            pos_ = 0;
            buf_start_ = first_z + 2;
            ended_ = false;
        }
    }
    too_long = length > longest_line;
    return true;
}

void read_response_file(run_state& state, std::string_view name) {
    dos::input_file file;
    std::string_view kind;
    if (state.disk.open_stream(name, file, &kind) != 0) {
        // Missing or unreadable, it is passed over in silence; what can never be a list of
        // names is said.
        if (!kind.empty())
            state.err << "pakpeek: " << printable(name) << ": is " << kind
                      << ", not a response file\n";
        return;
    }
    file_source source(file);
    response_lines lines(source);
    std::string line;
    bool too_long = false;
    while (!state.output_lost() && lines.next(line, too_long)) {
        // An empty line finds nothing, and a line too long to be a path can find nothing;
        // both count as searched, without a word on standard error.
        if (too_long || line.empty())
            state.pattern_examined = 1;
        else
            check_pattern(state, line, line);
    }
    file.close();
}

} // namespace pakpeek
