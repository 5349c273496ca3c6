#pragma once
// What tindral-index makes of a word data file, by the shared format rules: the lines it
// refuses, the assonance runs, the data regrouped, and the bytes of the five index files.
// Pure functions over bytes; the file handling is the program's (tindral_index.cpp).
#include "tindral/format/data_file.h"
#include "tindral/format/index_files.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tindral_index {

namespace format = tindral::format;

// A line that tindral would read otherwise than its writer meant, 1-based.
struct refusal {
    std::size_t line = 0;
    std::string reason;
};
// Every faulty line, in order; a file of more words than tindral reads is refused at the
// first line too many.
std::vector<refusal> refusals(const format::text_lines& text);

// The first line that breaks an assonance run: its key was used before and a line of
// another key came in between. The assonance index can only name consecutive runs.
struct broken_run {
    std::size_t line = 0;      // 1-based
    std::size_t run_first = 0; // first line of the key's earlier run
    std::size_t run_last = 0;  // last line of it
    std::string key;           // as in the index: 6 characters, lower case
};
std::optional<broken_run> find_broken_run(const std::vector<std::string_view>& lines);

// The file's lines grouped by assonance key, the groups in the order of their first line,
// lines in their old order within a group; every line gets the file's line end, and the
// tail from a Ctrl-Z on follows unchanged. Read again, it gives the same lines.
std::string regrouped(std::string_view bytes, const format::text_lines& text);

struct index_file {
    const char* name;
    std::string bytes;
};
struct index_set {
    std::vector<index_file> files; // the five, in the order of format::index_file_names
    std::size_t asson_keys = 0, rime_keys = 0, suffix_keys = 0;
};
index_set build_index_files(const std::vector<std::string_view>& lines);
index_set build_index_files(const format::fixed_lines& lines);

} // namespace tindral_index
