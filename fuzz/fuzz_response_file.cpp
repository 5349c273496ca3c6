// pakpeek's response-file line reader and command-line pattern splitter over arbitrary
// bytes. The lines must be the same whatever pieces the file arrives in, and must follow the
// rule the reader states; the patterns must be the arguments without their outer blanks.
#include "fuzz_support.h"
#include "pakpeek/command_line.h"
#include "pakpeek/response_file.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Hands the file out in pieces of the given sizes, cycling.
class piece_source final : public pakpeek::byte_source {
  public:
    piece_source(std::string_view bytes, std::vector<std::size_t> sizes)
        : bytes_(bytes), sizes_(std::move(sizes)) {}
    std::size_t read(char* buffer, std::size_t size) override {
        std::size_t n = std::min({size, sizes_[turn_++ % sizes_.size()], bytes_.size() - pos_});
        std::copy_n(bytes_.data() + pos_, n, buffer);
        pos_ += n;
        return n;
    }
    bool seek(std::uint64_t offset) override {
        if (offset > bytes_.size()) return false;
        pos_ = static_cast<std::size_t>(offset);
        return true;
    }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::vector<std::size_t> sizes_;
    std::size_t turn_ = 0;
};

std::vector<std::string> read_all(pakpeek::byte_source& source, std::size_t bound) {
    pakpeek::response_lines lines(source);
    std::vector<std::string> out;
    std::string line;
    bool too_long = false;
    while (lines.next(line, too_long)) {
        FUZZ_CHECK(line.size() <= pakpeek::longest_line);
        out.push_back(too_long ? "\x01" + line : line);
        FUZZ_CHECK(out.size() <= bound); // every line takes at least one byte
    }
    return out;
}

// The rule, written out plainly: a byte-order mark at the start is passed over; a line ends
// at CR LF, at a CR alone or at an LF alone; the rest of the file without either is one
// line, cut at a Ctrl-Z, after which the next line starts two bytes on. A line longer than a
// path is cut to that length and marked.
std::string kept(std::string_view line) {
    if (line.size() <= pakpeek::longest_line) return std::string(line);
    return "\x01" + std::string(line.substr(0, pakpeek::longest_line));
}

std::vector<std::string> reference(std::string_view s) {
    std::vector<std::string> out;
    std::size_t pos = s.starts_with("\xef\xbb\xbf") ? 3 : 0;
    while (pos < s.size()) {
        const std::size_t end = s.find_first_of("\r\n", pos);
        if (end != std::string_view::npos) {
            out.push_back(kept(s.substr(pos, end - pos)));
            pos = end + (s.substr(end, 2) == "\r\n" ? 2 : 1);
            continue;
        }
        const std::size_t z = s.find('\x1a', pos);
        if (z == std::string_view::npos) {
            out.push_back(kept(s.substr(pos)));
            break;
        }
        out.push_back(kept(s.substr(pos, z - pos)));
        pos = z + 2;
    }
    return out;
}

void check_patterns(std::string_view bytes) {
    // The bytes as arguments: NULs separate them, as a shell's argv can hold no NUL.
    std::vector<std::string> args;
    std::size_t at = 0;
    for (;;) {
        const std::size_t nul = bytes.find('\0', at);
        args.emplace_back(bytes.substr(at, nul - at));
        if (nul == std::string_view::npos) break;
        at = nul + 1;
    }
    const std::vector<std::string> patterns = pakpeek::command_patterns(args);
    std::size_t next = 0;
    for (const std::string& a : args) {
        const std::size_t first = a.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        FUZZ_CHECK(next < patterns.size());
        const std::string& p = patterns[next++];
        FUZZ_CHECK(!p.empty() && p.front() == a[first]);
        FUZZ_CHECK(p.back() != ' ' && p.back() != '\t');
        FUZZ_CHECK(a.find(p) == first);
        FUZZ_CHECK(a.find_first_not_of(" \t", first + p.size()) == std::string::npos);
    }
    FUZZ_CHECK(next == patterns.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    std::vector<std::size_t> sizes;
    for (int i = 0, n = 1 + in.byte() % 4; i < n; ++i) sizes.push_back(1 + in.byte() % 200);
    const std::string_view bytes = in.rest();

    piece_source whole(bytes, {bytes.size() + 1});
    const std::vector<std::string> lines = read_all(whole, bytes.size());
    FUZZ_CHECK(lines == reference(bytes));
    piece_source pieces(bytes, sizes);
    FUZZ_CHECK(read_all(pieces, bytes.size()) == lines);

    check_patterns(bytes.substr(0, 4096));
    return 0;
}
