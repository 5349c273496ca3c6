#pragma once
// What every loaded index must satisfy, whatever its files held, and the ends the index
// loader may come to.
#include "tindral_support.h"

#include <string>

namespace fuzz {

// After get_in returned: the tables hold index_count entries, each within the tables and
// yielding only word numbers of loaded words. numbers: how many integers the .NDI file held.
inline void check_index(const tindral::program& p, tindral::index_kind kind, int numbers) {
    const auto& t = p.indexes[static_cast<int>(kind)];
    const int words = p.words.word_count;
    FUZZ_CHECK(t.index_count >= 0 && t.index_count <= tindral::max_entries);
    FUZZ_CHECK(t.index_key.size() == static_cast<std::size_t>(t.index_count) + 1);
    FUZZ_CHECK(t.index_size.size() == static_cast<std::size_t>(t.index_count) + 1);
    FUZZ_CHECK(t.index_start.size() >= static_cast<std::size_t>(t.index_count) + 1);
    long total = 0;
    for (int e = 1; e <= t.index_count; ++e) {
        FUZZ_CHECK(t.index_key[e].size() <= 6);
        FUZZ_CHECK(t.index_key[e].view().find_first_of("\r\n") == std::string_view::npos);
        const int size = t.index_size[e], start = t.index_start[e];
        FUZZ_CHECK(size >= 0 && size <= words && start >= 0);
        if (kind == tindral::index_kind::asson) {
            FUZZ_CHECK(start == total);
            total += size;
            FUZZ_CHECK(total <= words);
        } else {
            FUZZ_CHECK(start + size <= numbers && start + size <= tindral::max_words);
            for (int i = start + 1; i <= start + size; ++i) {
                const int w = t.index_words.at(static_cast<std::size_t>(i));
                FUZZ_CHECK(w >= 0 && w < words);
            }
        }
    }
}

// The loader stopped: the mismatch or not-found stop at row 8, or the report of a number
// that is not one.
inline void check_index_stop(const tindral_run& t, int status) {
    if (status == 0) {
        const std::string row = t.scr.row(8);
        FUZZ_CHECK(row.compare(9, 12, "Index file (") == 0);
        FUZZ_CHECK(row.find(") does not match the data file.  Terminating.") != std::string::npos ||
                   row.find(") not found.  Terminating.") != std::string::npos);
        FUZZ_CHECK(t.scr.row(9).rfind(" Can't get here from there! ", 0) == 0);
    } else {
        FUZZ_CHECK(status == 1);
        FUZZ_CHECK(t.error_report("I/O error 6A, PC=0420"));
    }
}

} // namespace fuzz
