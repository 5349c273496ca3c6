#include "pakpeek/response_file.h"

#include "pakpeek/search.h"

namespace pakpeek {

namespace {

constexpr std::size_t chunk = 65536;
constexpr char cr = 13, lf = 10, ctrl_z = 26;

class file_source final : public byte_source {
  public:
    explicit file_source(dos::input_file& f) : file_(f) {}
    std::size_t read(char* buffer, std::size_t size) override {
        std::size_t got = 0;
        if (file_.read(buffer, size, got) != 0) return 0;
        return got;
    }

  private:
    dos::input_file& file_;
};

} // namespace

bool response_lines::have_byte() {
    if (pos_ < buf_.size()) return true;
    if (ended_) return false;
    buf_.resize(chunk);
    const std::size_t got = source_.read(buf_.data(), chunk);
    buf_.resize(got);
    pos_ = 0;
    if (got == 0) ended_ = true;
    return got > 0;
}

bool response_lines::next(std::string& line) {
    line.clear();
    if (!have_byte()) return false;
    while (have_byte()) {
        const char* start = buf_.data() + pos_;
        const char* end = buf_.data() + buf_.size();
        const char* p = start;
        while (p < end && *p != cr && *p != lf) ++p;
        line.append(start, p);
        pos_ += static_cast<std::size_t>(p - start);
        if (p == end) continue;
        ++pos_;
        if (*p == cr && have_byte()) ++pos_;
        return true;
    }
    // The last piece of the file: a Ctrl-Z in it ends the line, and what follows the byte
    // after the Ctrl-Z is read as the next piece.
    const std::size_t z = line.find(ctrl_z);
    if (z != std::string::npos) {
        if (z + 2 < line.size()) {
            buf_.assign(line.begin() + static_cast<std::ptrdiff_t>(z + 2), line.end());
            pos_ = 0;
        }
        line.resize(z);
    }
    return true;
}

void read_response_file(run_state& state, std::string_view name) {
    dos::input_file file;
    if (state.disk.open_read(name, file) != 0) return;
    file_source source(file);
    response_lines lines(source);
    std::string line;
    while (lines.next(line)) check_spec(state, line);
    file.close();
}

} // namespace pakpeek
