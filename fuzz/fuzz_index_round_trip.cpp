// The shared format over arbitrary bytes, with no file in between: data lines split by the
// text rules, the indexes built from them written as list and word-number files, and those
// read back by the reader that tindral uses, which must give the same entries and words.
// The list reader also meets the bytes themselves, and must keep its keys within 6
// characters and its numbers within 16 bits, and read a line taken whole as it reads the
// line in parts.
#include "fuzz_support.h"
#include "tindral/format/data_file.h"
#include "tindral/format/index_files.h"

#include <optional>
#include <string>
#include <vector>

namespace {

namespace format = tindral::format;

void read_any_list(std::string_view bytes) {
    format::list_reader r(bytes);
    for (int entries = 0; !r.at_end() && entries <= format::max_entries; ++entries) {
        const std::string key(r.key());
        FUZZ_CHECK(key.size() <= format::key_width && key.find_first_of("\r\n") == key.npos);
        for (int i = 0; i < 2; ++i)
            if (auto n = r.number()) FUZZ_CHECK(*n >= -32768 && *n <= 32767);
        r.skip_line();
    }
}

// An entry as the loader reads it, taken whole where its line is as written or else in parts.
struct read_entry {
    std::string key;
    std::optional<int> count, start;
    bool operator==(const read_entry&) const = default;
};

std::vector<read_entry> read_entries(std::string_view bytes, bool with_start, bool whole) {
    format::list_reader r(bytes);
    std::vector<read_entry> out;
    while (out.size() <= static_cast<std::size_t>(format::max_entries)) {
        std::optional<format::list_reader::written_entry> w;
        if (whole) w = r.written_line(with_start);
        if (w) {
            out.push_back({std::string(w->key), w->count, {}});
            if (with_start) out.back().start = w->start;
            continue;
        }
        if (r.at_end()) break;
        out.push_back({std::string(r.key()), r.number(), {}});
        if (with_start) out.back().start = r.number();
        r.skip_line();
    }
    return out;
}

void round_trip(const std::vector<std::string_view>& lines, format::field f) {
    const format::key_index ix = format::build_index(lines, f);
    const bool with_start = f != format::field::asson;
    const std::string list = format::list_bytes(ix.entries, with_start);
    FUZZ_CHECK(list.size() <= format::max_list_bytes);
    format::list_reader r(list);
    std::size_t total = 0;
    for (const format::list_entry& e : ix.entries) {
        FUZZ_CHECK(!r.at_end());
        FUZZ_CHECK(r.key() == e.key);
        FUZZ_CHECK(r.number() == e.count);
        if (with_start) FUZZ_CHECK(r.number() == e.start);
        r.skip_line();
        // Every word of the entry has the entry's key.
        for (int i = e.start; i < e.start + e.count; ++i)
            FUZZ_CHECK(format::index_key(format::field_of(lines[ix.words[i]], f)) == e.key);
        total += static_cast<std::size_t>(e.count);
    }
    FUZZ_CHECK(r.at_end());
    FUZZ_CHECK(total == lines.size());
    // Every line as written is taken whole, with the same entry.
    format::list_reader whole(list);
    for (const format::list_entry& e : ix.entries) {
        const auto w = whole.written_line(with_start);
        FUZZ_CHECK(w && w->key == e.key && w->count == e.count);
        if (with_start) FUZZ_CHECK(w->start == e.start);
    }
    FUZZ_CHECK(whole.at_end());

    const std::string numbers = format::word_number_bytes(ix.words);
    FUZZ_CHECK(numbers.size() <= format::max_word_number_bytes);
    const std::vector<std::int16_t> back = format::read_word_numbers(numbers);
    FUZZ_CHECK(back.size() == ix.words.size());
    for (std::size_t i = 0; i < back.size(); ++i) FUZZ_CHECK(back[i] == ix.words[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    read_any_list(bytes);
    for (bool with_start : {false, true})
        FUZZ_CHECK(read_entries(bytes, with_start, true) == read_entries(bytes, with_start, false));

    format::text_lines text = format::split_lines(bytes);
    FUZZ_CHECK(text.tail_at <= bytes.size());
    for (std::string_view line : text.lines) {
        FUZZ_CHECK(line.find('\n') == line.npos);
        if (format::line_fault(line)) return 0; // the builder refuses such data
    }
    if (text.lines.size() > static_cast<std::size_t>(format::max_words)) return 0;
    for (auto f : {format::field::asson, format::field::rime, format::field::suffix})
        round_trip(text.lines, f);
    return 0;
}
