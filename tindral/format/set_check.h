#pragma once
// Whether the five index files belong to the data file: the check that every reader of a
// database makes before it answers from it, whatever made the set (one writer, two at once,
// a writer killed half-way, a copy by hand). One linear pass over each index:
//
// - every word is in exactly one rime entry and one suffix entry, and in the one
//   assonance run of its assonance;
// - RIME.NDI and SUFFIX.NDI hold each word number 0 .. words - 1 exactly once, and the
//   entries of the .NDX cover each of their places exactly once;
// - each entry's words have that entry's key (as index_key makes it, 6 characters), and no
//   two entries of an index have the same key;
// - the counts of each index add up to the number of words.
//
// Pure functions; no file system.
#include "tindral/format/data_file.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tindral::format {

// An entry of a list file as read: its key as it stands, its count, and (rime, suffix) its
// 0-based start into the word numbers; the start of an assonance entry is not used, its run
// follows the run before it.
struct entry_view {
    std::string_view key;
    int count = 0;
    int start = 0;
};

// One index as read from its files.
struct index_view {
    std::span<const entry_view> entries;        // in file order
    std::span<const std::int16_t> word_numbers; // the .NDI, 0-based; unused for asson
};

// What does not match: the file at fault (one of index_file_names) and why, in words, for
// a message that names the file ("holds 6000 word numbers for the 3000 words of the data
// file").
struct set_fault {
    const char* file = "";
    std::string why;
};

// The entries of an index as tables held in place, for a check that reads them without a
// call per entry: entry i's count and start at counts[i] and starts[i] (starts unused for
// asson), its key's characters at keys + i * key_stride and the number of them (at most
// 6) in the byte at keys + i * key_stride + size_at.
struct entry_columns {
    const std::int16_t* counts = nullptr;
    const std::int16_t* starts = nullptr;
    const char* keys = nullptr;
    std::size_t key_stride = 0, size_at = 0;
};

// Where a set is read from for its check, in the tables that hold it, so that the check
// copies none of them (at start-up, fresh pages cost more than the check's own work). The
// key fields are asson, rime and suffix.
class set_source {
  public:
    virtual ~set_source() = default;
    virtual std::size_t words() const = 0;
    // Word n (0-based): its line, or its first line_width bytes.
    virtual std::string_view line(std::size_t n) const = 0;
    virtual std::size_t entries(field f) const = 0;
    virtual entry_view entry(field f, std::size_t i) const = 0; // i 0-based, in file order
    // The .NDI, 0-based word numbers; unused for asson.
    virtual std::span<const std::int16_t> word_numbers(field f) const = 0;
    // Where every word is a record of line_width bytes, the records stride bytes apart
    // (word n at the result + n * stride), so that the check reads the keys in place: the
    // first record. Else nullptr, and the check asks for each line.
    virtual const char* records(std::size_t& stride) const {
        stride = 0;
        return nullptr;
    }
    // Where the entries of f are such tables: true, with them in out. Else false, and the
    // check asks for each entry.
    virtual bool columns(field /*f*/, entry_columns& /*out*/) const { return false; }
};

// Nothing when the set is whole; else the first fault, by index in the order ASSON, RIME,
// SUFFIX.
std::optional<set_fault> check_set(const set_source& set);

// The same over lines (lines[n] is word n + 1 of the data file) and the indexes as read.
std::optional<set_fault> check_set(std::span<const std::string_view> lines, const index_view& asson,
                                   const index_view& rime, const index_view& suffix);

// The same from the bytes of the six files, read as tindral reads them (a list-file line
// whose count or start is not a number is a fault of its file).
struct set_files {
    std::string_view data, asson_ndx, rime_ndi, rime_ndx, suffix_ndi, suffix_ndx;
};
std::optional<set_fault> check_set_files(const set_files& files);

} // namespace tindral::format
