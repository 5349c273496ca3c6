#pragma once
// The index files as bytes: their names, the key rules that the lookups compare by, the
// list files (.NDX: key, count and start of every entry) and the word-number files (.NDI:
// 16-bit word numbers), both readers and writers, and the indexes built from data lines.
// Pure functions; no file system.
#include "tindral/format/data_file.h"
#include "tindral/format/number_slots.h"
#include "tindral/format/packed_key.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tindral::format {

// The files of the index of a key field (asson has no word-number file: its words are the
// consecutive lines of its key).
const char* list_name(field f);
const char* word_numbers_name(field f); // nullptr for asson
// All five, in the order that they are written.
inline constexpr const char* index_file_names[] = {"ASSON.NDX", "RIME.NDI", "RIME.NDX",
                                                   "SUFFIX.NDI", "SUFFIX.NDX"};

// A key as the lookups compare it: A-Z lower-cased, cut or blank-padded to 6 characters.
// The zero key of every index is 6 blanks.
std::string fold_case(std::string_view key);
std::string index_key(std::string_view key);
// The index key of a line's field (index_key of field_of), its 6 bytes packed into a number
// high byte first: equal keys give equal numbers, and no key gives 0 (a blank is not 0).
std::uint64_t packed_index_key(std::string_view line, field f);
// The packed key of field f of any line, f known when compiled.
template <field f> inline std::uint64_t key_in_line(std::string_view line) {
    return line.size() < line_width ? packed_index_key(line, f) : whole_line_key<f>(line.data());
}

// The largest files that max_entries entries or max_words word numbers can fill, as
// list_bytes and word_number_bytes write them. A larger file does not fit any data file.
inline constexpr std::size_t list_line_bytes = key_width + 2 * 6 + 2;            // " %5d %5d\r\n"
inline constexpr std::size_t max_list_bytes = max_entries * list_line_bytes + 1; // + Ctrl-Z
inline constexpr std::size_t max_word_number_bytes = max_words * 2;

struct list_entry {
    std::string key; // 6 characters when written; as read, at most 6
    int count = 0;
    int start = 0; // 0-based, into the word numbers (rime, suffix) or the lines (asson)
};

// Reads a list file entry by entry, so that a caller checks each one as it comes. The text
// ends at the bytes' end or a Ctrl-Z.
class list_reader {
  public:
    explicit list_reader(std::string_view bytes);
    // Only line ends remain: a final empty line is no entry.
    bool at_end() const;
    // Up to 6 characters, ending early at a CR or LF; a view into the bytes given.
    std::string_view key();
    // A decimal 16-bit number after any characters of code 32 or less; nothing when the
    // characters up to the next one of code 32 or less are not one.
    std::optional<int> number();
    void skip_line();
    // How many bytes of the text have been read.
    std::size_t taken() const { return pos_; }

    // The next line when it is exactly as list_bytes writes it: 6 key bytes without CR or
    // LF, the count and (with_start) the start as " %5d" of 0 to 32767, CR LF. It is taken
    // whole, with what key, number and skip_line would give for it; any other line is
    // left untaken, for them to read.
    struct written_entry {
        std::string_view key;
        int count = 0;
        int start = 0;
    };
    std::optional<written_entry> written_line(bool with_start);
    // The same without taking the line; skip_written then takes it.
    std::optional<written_entry> peek_written(bool with_start) const;
    void skip_written(bool with_start) {
        pos_ += with_start ? list_line_bytes : list_line_bytes - 6;
    }

  private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

namespace list_detail {

// The value of the " %5d" text at p (6 bytes: a blank, blanks, at least one digit), or -1
// for any other text or a value above 32767.
inline int written_number(const char* p) {
    if (p[0] != ' ') return -1;
    std::size_t i = 1;
    while (i < 5 && p[i] == ' ') ++i;
    unsigned v = 0;
    for (; i < 6; ++i) {
        const unsigned d = static_cast<unsigned char>(p[i]) - unsigned{'0'};
        if (d > 9) return -1;
        v = v * 10 + d;
    }
    return v <= 32767 ? static_cast<int>(v) : -1;
}

// Whether any of the 8 bytes at p is a CR or LF.
inline bool has_line_end(const char* p) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    const std::uint64_t cr = x ^ ones * '\r', lf = x ^ ones * '\n';
    return (((cr - ones) & ~cr) | ((lf - ones) & ~lf)) & ones << 7;
}

// The line at p as written, byte by byte.
inline std::optional<list_reader::written_entry> written_bytes(const char* p, bool with_start) {
    const std::size_t width = with_start ? list_line_bytes : list_line_bytes - 6;
    // The key and the count's first two bytes, which are blanks or digits when written.
    if (p[width - 2] != '\r' || p[width - 1] != '\n' || has_line_end(p)) return std::nullopt;
    list_reader::written_entry e{std::string_view(p, key_width), written_number(p + key_width), 0};
    if (e.count < 0) return std::nullopt;
    if (with_start && (e.start = written_number(p + key_width + 6)) < 0) return std::nullopt;
    return e;
}

} // namespace list_detail

// Inline: they run for every line of the largest files.
inline std::optional<list_reader::written_entry> list_reader::peek_written(bool with_start) const {
    const std::size_t width = with_start ? list_line_bytes : list_line_bytes - 6;
    if (s_.size() - pos_ < width) return std::nullopt;
    return list_detail::written_bytes(s_.data() + pos_, with_start);
}

inline std::optional<list_reader::written_entry> list_reader::written_line(bool with_start) {
    const std::optional<written_entry> e = peek_written(with_start);
    if (e) skip_written(with_start);
    return e;
}

// One line per entry: the key, its count (and start) in 5 columns each, CR LF.
std::string list_bytes(const std::vector<list_entry>& entries, bool with_start);

// 16-bit signed integers, low byte first; a last odd byte is none. The second form puts them
// in out, which has room for bytes.size() / 2, and returns how many.
std::vector<std::int16_t> read_word_numbers(std::string_view bytes);
std::size_t read_word_numbers(std::string_view bytes, std::int16_t* out);
std::string word_number_bytes(const std::vector<std::uint16_t>& numbers);

// Packed index keys numbered from 0 in the order they are met, found through the tree's
// table of numbers kept at most half full. A data file has far fewer keys than lines (its
// assonances are a few dozen), so the table starts small and grows.
class key_numbers {
  public:
    // The number of key; added tells whether it was met now for the first time.
    std::uint32_t number(std::uint64_t key, bool& added);
    // Room for n keys at once, so that they go in without the table growing.
    void reserve(std::size_t n);
    // No keys, the room kept.
    void clear();
    std::size_t size() const { return keys_.size(); }
    std::uint64_t key(std::uint32_t n) const { return keys_[n]; }

  private:
    static std::uint64_t home(std::uint64_t k) { return (k * 0x9e3779b97f4a7c15ull) >> 32; }
    void rebuild(std::size_t slots);
    number_slots<std::uint32_t> slots_ = number_slots<std::uint32_t>(256);
    std::vector<std::uint64_t> keys_;
};

// The index of a key field over data lines: the entries in the order of each key's first
// line, each with its words' 0-based numbers in line order, one after the other in words.
struct key_index {
    std::vector<list_entry> entries;
    std::vector<std::uint16_t> words;
};
key_index build_index(const std::vector<std::string_view>& lines, field f);

// Data lines of one length one after the other, each with the same line end, as the index
// builder writes a data file made from a word list: line n is the bytes from n * stride.
struct fixed_lines {
    std::string_view bytes;
    std::size_t width = line_width, stride = written_line_bytes;
    std::size_t size() const { return bytes.size() / stride; }
    std::string_view operator[](std::size_t n) const { return bytes.substr(n * stride, width); }
};
key_index build_index(const fixed_lines& lines, field f);

} // namespace tindral::format
