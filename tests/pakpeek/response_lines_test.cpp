#include "pakpeek/response_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Hands out its bytes at most step at a time, so line ends that straddle two reads are
// tried too.
class string_source final : public pakpeek::byte_source {
  public:
    // A source that cannot seek stands for a pipe.
    string_source(std::string bytes, std::size_t step, bool seekable = true)
        : bytes_(std::move(bytes)), step_(step), seekable_(seekable) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, step_, bytes_.size() - pos_});
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }
    bool seek(std::uint64_t offset) override {
        if (!seekable_ || offset > bytes_.size()) return false;
        pos_ = static_cast<std::size_t>(offset);
        return true;
    }

  private:
    std::string bytes_;
    std::size_t step_, pos_ = 0;
    bool seekable_;
};

std::vector<std::string> lines_of(const std::string& bytes, std::size_t step,
                                  bool seekable = true) {
    string_source source(bytes, step, seekable);
    pakpeek::response_lines lines(source);
    std::vector<std::string> out;
    std::string line;
    bool too_long = false;
    while (lines.next(line, too_long)) out.push_back(too_long ? "(too long) " + line : line);
    return out;
}

TEST(ResponseLines, SplitsAtCrLfAndCtrlZ) {
    struct row {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::string long_line(300, 'X');
    const std::string bom = "\xef\xbb\xbf";
    const row rows[] = {
        {"", {}},
        {"A.EXE\r\nB.EXE\r\n", {"A.EXE", "B.EXE"}},
        {"A.EXE\nB.EXE\n", {"A.EXE", "B.EXE"}},
        {"A.EXE\r\nB.EXE", {"A.EXE", "B.EXE"}},
        // A CR alone ends a line as CR LF does.
        {"A.EXE\rXB.EXE\r", {"A.EXE", "XB.EXE"}},
        {"A\rB\n\rC", {"A", "B", "", "C"}},
        {"A.EXE\r\r\nB.EXE", {"A.EXE", "", "B.EXE"}},
        // A byte-order mark is passed over at the start only, and only whole.
        {bom + "A.EXE\r\n" + bom + "B", {"A.EXE", bom + "B"}},
        {bom, {}},
        {"\xef\xbb"
         "A",
         {"\xef\xbb"
          "A"}},
        {"\xef", {"\xef"}},
        // A closing Ctrl-Z is one more, empty, line.
        {"A.EXE\r\n\x1a", {"A.EXE", ""}},
        {"A.EXE\x1a", {"A.EXE"}},
        {"A.EXE\x1aXB.EXE", {"A.EXE", "B.EXE"}},
        {bom + "A\x1aXB", {"A", "B"}},
        // A Ctrl-Z before a line end stays in its line.
        {"A\x1a.EXE\r\nB.EXE", {"A\x1a.EXE", "B.EXE"}},
        {"\r\n\r\n", {"", ""}},
        {"\n", {""}},
        {"  a.exe \r\n@LIST\r\n", {"  a.exe ", "@LIST"}},
        {long_line + "\r\n" + long_line, {long_line, long_line}},
    };
    // A pipe, which cannot seek, hands its bytes in whole blocks; the reader then finds the
    // line after a closing Ctrl-Z in the block it holds.
    for (bool seekable : {true, false})
        for (std::size_t step : {std::size_t(1), std::size_t(2), std::size_t(1) << 20})
            for (const row& r : rows)
                if (seekable || step > r.bytes.size()) {
                    EXPECT_EQ(lines_of(r.bytes, step, seekable), r.lines)
                        << "step " << step << (seekable ? "" : ", a pipe") << ": " << r.bytes;
                }
}

TEST(ResponseLines, LinesLongerThanAPathAreCutAndMarked) {
    const std::string path(pakpeek::longest_line, 'P');
    const std::string big(200000, 'Q');
    const std::string cut = "(too long) " + big.substr(0, pakpeek::longest_line);
    struct row {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const row rows[] = {
        {path + "\r\n" + path + "Q\r\nA", {path, "(too long) " + path, "A"}},
        {big + "\r\nA\r\n" + big, {cut, "A", cut}},
        // In the last piece a Ctrl-Z ends the line, however far beyond the kept part the
        // piece goes on; the next line starts two bytes after it.
        {"A\x1aXB" + big, {"A", "(too long) B" + big.substr(0, pakpeek::longest_line - 1)}},
        {big + "\x1aXB", {cut, "B"}},
        {"A\x1a" + big + "\r\n", {"(too long) A\x1a" + big.substr(0, pakpeek::longest_line - 2)}},
    };
    for (std::size_t step : {std::size_t(7), std::size_t(1) << 20})
        for (const row& r : rows) EXPECT_EQ(lines_of(r.bytes, step), r.lines) << step;
}

} // namespace
