#pragma once
// What tindral-index makes of a word data file: its lines read by tindral's own rules, the
// three indexes built from their key columns, and the bytes of the five index files. Pure
// functions over bytes; the file handling is the program's (tindral_index.cpp).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tindral_index {

inline constexpr std::size_t max_words = 6000;
inline constexpr std::size_t line_width = 25; // columns that tindral reads of each line

struct data_line {
    std::string text;    // the whole line as stored, without its line end
    std::string columns; // its first 25 characters, blank-padded to 25
};

struct data_file {
    std::vector<data_line> lines; // line n (1-based) is lines[n - 1], the word numbered n
    // The first line end met: CR LF (the file format's own) unless the file starts with
    // lines ended by LF alone. A rewritten file keeps it.
    bool crlf = true;
    std::string tail; // from the Ctrl-Z that ends the text on, kept as it is
};

// Lines end at LF, a CR right before it belonging to the line end; a Ctrl-Z (26) ends the
// text as the physical end does; a last line without line end is a line, a line end at the
// very end adds none. Every line, a blank one too, is a word.
data_file parse_data(std::string_view bytes);

enum class kind { asson, rime, suffix };

// The key of a line for a kind: its column (13-16, 17-22 or 23-25) blank-padded to 6
// characters, with A-Z lower-cased, as the lookups compare it.
std::string key_of(const data_line& line, kind k);

struct entry {
    std::string key; // 6 characters
    int count = 0;
    int start = 0; // 0-based: the entry's first word among all entries' words in order
};

struct key_index {
    std::vector<entry> entries;       // in the order of each key's first appearance
    std::vector<std::uint16_t> words; // 0-based word numbers, entry by entry, in file order
};

key_index build_index(const data_file& f, kind k);

// The first line that breaks an assonance run: its key was used before and a line of
// another key came in between. The assonance index can only name consecutive runs.
struct broken_run {
    std::size_t line = 0;      // 1-based
    std::size_t run_first = 0; // first line of the key's earlier run
    std::size_t run_last = 0;  // last line of it
    std::string key;           // as in the index: 6 characters, lower case
};
std::optional<broken_run> find_broken_run(const data_file& f);

// The file's lines grouped by assonance key, the groups in the order of their first line,
// lines in their old order within a group; every line gets the file's line end, and the tail
// from a Ctrl-Z on follows unchanged. Read again, it gives the same lines.
std::string regrouped(const data_file& f);

// A list file: one line per entry, the key, then its count (and for rime and suffix its
// start) in decimal, CR LF after each.
std::string ndx_bytes(const key_index& ix, bool with_start);
// A word-number file: the word numbers as 16-bit integers, low byte first.
std::string ndi_bytes(const key_index& ix);

} // namespace tindral_index
