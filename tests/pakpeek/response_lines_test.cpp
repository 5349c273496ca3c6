#include "pakpeek/response_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Hands out its bytes at most step at a time, so line ends that straddle two reads are
// tried too.
class string_source final : public pakpeek::byte_source {
  public:
    string_source(std::string bytes, std::size_t step) : bytes_(std::move(bytes)), step_(step) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, step_, bytes_.size() - pos_});
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }

  private:
    std::string bytes_;
    std::size_t step_, pos_ = 0;
};

std::vector<std::string> lines_of(const std::string& bytes, std::size_t step) {
    string_source source(bytes, step);
    pakpeek::response_lines lines(source);
    std::vector<std::string> out;
    std::string line;
    while (lines.next(line)) out.push_back(line);
    return out;
}

TEST(ResponseLines, SplitsAtCrLfAndCtrlZ) {
    struct row {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::string long_line(300, 'X');
    const row rows[] = {
        {"", {}},
        {"A.EXE\r\nB.EXE\r\n", {"A.EXE", "B.EXE"}},
        {"A.EXE\nB.EXE\n", {"A.EXE", "B.EXE"}},
        {"A.EXE\r\nB.EXE", {"A.EXE", "B.EXE"}},
        // The byte after a CR is passed over, whatever it is.
        {"A.EXE\rXB.EXE\r", {"A.EXE", "B.EXE"}},
        {"A.EXE\r\r\nB.EXE", {"A.EXE", "", "B.EXE"}},
        // A closing Ctrl-Z is one more, empty, line.
        {"A.EXE\r\n\x1a", {"A.EXE", ""}},
        {"A.EXE\x1a", {"A.EXE"}},
        {"A.EXE\x1aXB.EXE", {"A.EXE", "B.EXE"}},
        // A Ctrl-Z before a line end stays in its line.
        {"A\x1a.EXE\r\nB.EXE", {"A\x1a.EXE", "B.EXE"}},
        {"\r\n\r\n", {"", ""}},
        {"\n", {""}},
        {"  a.exe \r\n@LIST\r\n", {"  a.exe ", "@LIST"}},
        {long_line + "\r\n" + long_line, {long_line, long_line}},
    };
    for (std::size_t step : {std::size_t(1), std::size_t(2), std::size_t(1) << 20})
        for (const row& r : rows)
            EXPECT_EQ(lines_of(r.bytes, step), r.lines) << "step " << step << ": " << r.bytes;
}

TEST(ResponseLines, ReadsLinesLongerThanOneBufferWhole) {
    const std::string big(200000, 'Q');
    EXPECT_EQ(lines_of(big + "\r\nA\r\n" + big, std::size_t(1) << 20),
              (std::vector<std::string>{big, "A", big}));
}

} // namespace
