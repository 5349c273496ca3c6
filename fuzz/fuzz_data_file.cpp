// The word data file reader and split_line over arbitrary bytes: every line is one word of
// exactly the four field widths, made of the line's first 25 characters; a file of more
// than max_words lines stops with its message and stores no more; a read fault ends in the
// general error report. Nothing else may happen.
#include "tindral/data/words.h"
#include "tindral/words/load.h"
#include "tindral_support.h"

#include <string>
#include <vector>

namespace {

const fuzz::scratch& root() {
    static const fuzz::scratch s;
    return s;
}

// The lines as the text rules give them: the text ends at its end or a Ctrl-Z, lines end at
// CR LF or LF alone, and a last line without its line end counts.
std::vector<std::string> reference_lines(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\x1a'));
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r' && end < bytes.size()) line.remove_suffix(1);
        out.emplace_back(line);
        pos = end + 1;
    }
    return out;
}

void check_record(const tindral::word_rec& r, std::string_view line) {
    std::string padded(line.substr(0, 25));
    padded.resize(25, ' ');
    FUZZ_CHECK(r.word.size() == 12 && r.asson.size() == 4 && r.rime.size() == 6 &&
               r.suffix.size() == 3);
    FUZZ_CHECK(r.word + r.asson + r.rime + r.suffix == padded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const std::uint8_t mode = in.byte();
    const std::uint8_t fault_at = in.byte();
    std::string bytes(in.rest());

    tindral::word_rec direct;
    tindral::split_line(bytes, direct);
    check_record(direct, bytes);

    // Large files from small inputs: the bytes repeated, up to some 34000 lines.
    if (mode & 1) {
        const std::string unit = bytes.empty() ? std::string("\r\n") : bytes;
        const std::size_t lines =
            std::max<std::size_t>(1, std::count(unit.begin(), unit.end(), '\n'));
        const std::size_t times =
            std::min<std::size_t>(34000 / lines + 1, (1u << 20) / unit.size());
        bytes.clear();
        for (std::size_t i = 0; i < times; ++i) bytes += unit;
    }
    root().write("KELVORA.DAT", bytes);

    fuzz::tindral_run t(root());
    const bool faulty = mode & 2;
    if (faulty) {
        dos::fault_plan plan;
        plan.read_fails_after = fault_at * 16u;
        t.disk.set_faults(plan);
    }
    t.prog.words.data_file = "C:\\KELVORA.DAT";
    const int status = t.run([](tindral::program& p) { tindral::load_words(p); });

    const std::vector<std::string> lines = reference_lines(bytes);
    const auto& w = t.prog.words;
    FUZZ_CHECK(w.word_count >= 0 && w.word_count <= tindral::max_words);
    FUZZ_CHECK(w.word_table.size() == static_cast<std::size_t>(w.word_count) + 1);
    FUZZ_CHECK(w.word_count <= static_cast<int>(lines.size()));
    for (int i = 1; i <= w.word_count; ++i) check_record(w.word_table[i], lines[i - 1]);

    if (status == -1) {
        FUZZ_CHECK(w.word_count == static_cast<int>(lines.size()));
        FUZZ_CHECK(t.row_starts(6, 18, std::to_string(w.word_count) + " Words."));
    } else if (status == 0) {
        FUZZ_CHECK(lines.size() > tindral::max_words && w.word_count == tindral::max_words);
        FUZZ_CHECK(t.row_starts(8, 10, "Data file (KELVORA.DAT) holds more than 32767 words."));
        FUZZ_CHECK(t.row_starts(9, 10, " Can't get here from there! "));
    } else {
        FUZZ_CHECK(status == 1 && faulty);
        FUZZ_CHECK(t.error_report("I/O error 1E, PC=0310"));
    }
    return 0;
}
