// pakpeek's response-file line reader and command-line word splitter over arbitrary bytes.
// The lines must be the same whatever pieces the file arrives in, and must follow the rule
// the reader states; the words must be the blank-free pieces of the command text.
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
        std::size_t n = std::min({size, sizes_[turn_++ % sizes_.size()], bytes_.size()});
        std::copy_n(bytes_.data(), n, buffer);
        bytes_.remove_prefix(n);
        return n;
    }

  private:
    std::string_view bytes_;
    std::vector<std::size_t> sizes_;
    std::size_t turn_ = 0;
};

std::vector<std::string> read_all(pakpeek::byte_source& source, std::size_t bound) {
    pakpeek::response_lines lines(source);
    std::vector<std::string> out;
    std::string line;
    while (lines.next(line)) {
        out.push_back(line);
        FUZZ_CHECK(out.size() <= bound); // every line takes at least one byte
    }
    return out;
}

// The rule, written out plainly: a line ends at CR (the byte after it passed over) or at LF;
// the rest of the file without either is one line, cut at a Ctrl-Z, after which the next
// line starts two bytes on.
std::vector<std::string> reference(std::string_view s) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t end = s.find_first_of("\r\n", pos);
        if (end != std::string_view::npos) {
            out.emplace_back(s.substr(pos, end - pos));
            pos = end + (s[end] == '\r' ? 2 : 1);
            continue;
        }
        const std::size_t z = s.find('\x1a', pos);
        if (z == std::string_view::npos) {
            out.emplace_back(s.substr(pos));
            break;
        }
        out.emplace_back(s.substr(pos, z - pos));
        pos = z + 2;
    }
    return out;
}

void check_words(std::string_view bytes) {
    // The bytes as arguments: NULs separate them, as a shell's argv can hold no NUL.
    std::vector<std::string> args;
    std::size_t at = 0;
    for (;;) {
        const std::size_t nul = bytes.find('\0', at);
        args.emplace_back(bytes.substr(at, nul - at));
        if (nul == std::string_view::npos) break;
        at = nul + 1;
    }
    const std::string text = pakpeek::make_command_text(args);
    FUZZ_CHECK(text.empty() || (text[0] != ' ' && text[0] != '\t'));
    FUZZ_CHECK(std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; }));

    std::size_t position = 0;
    std::string_view word;
    std::string rebuilt;
    while (pakpeek::next_word(text, position, word)) {
        FUZZ_CHECK(!word.empty());
        FUZZ_CHECK(word.find(' ') == std::string_view::npos);
        FUZZ_CHECK(word.front() != '\t');
        FUZZ_CHECK(position <= text.size());
        rebuilt += word;
    }
    // The words are the text without its spaces and without the tabs that lead a word.
    std::string expected;
    bool in_word = false;
    for (char c : text) {
        if (c == ' ') {
            in_word = false;
        } else if (c != '\t' || in_word) {
            expected += c;
            in_word = true;
        }
    }
    FUZZ_CHECK(rebuilt == expected);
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

    check_words(bytes.substr(0, 4096));
    return 0;
}
