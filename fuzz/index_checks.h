#pragma once
// What every loaded index must satisfy, whatever its files held, and the faults the index
// loader may return; on the core alone, a database over a scratch folder that is drive C:.
#include "fuzz_support.h"
#include "platform/files/drive.h"
#include "tindral/words/code_positions.h"
#include "tindral/words/fault.h"
#include "tindral/words/settings.h"
#include "tindral/words/word_database.h"

#include <string>
#include <string_view>

namespace fuzz {

// The database of a loader run, its data directory C:\ over root, as tindral names it.
struct core_run {
    explicit core_run(const scratch& root) : disk(root.str()) { db.loc.data_dir = "C:\\"; }
    dos::drive disk;
    tindral::database db;
};

// After the index loaded: the tables hold index_count entries, each within the tables and
// yielding only word numbers of loaded words. numbers: how many integers the .NDI file held.
inline void check_index(const tindral::database& p, tindral::index_kind kind, int numbers) {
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

// The loader stopped: a file that does not match the data or is not found, or a number
// that is not one, with the error number and code position of its report.
inline void check_index_fault(const tindral::load_fault& f) {
    using kind = tindral::load_fault::kind;
    const std::string_view name = f.name;
    FUZZ_CHECK(name.ends_with(".NDX") || name.ends_with(".NDI"));
    if (f.what == kind::bad_number) {
        FUZZ_CHECK(f.dos_error == 106 && f.pc == tindral::pc::index_number);
        return;
    }
    FUZZ_CHECK(f.what == kind::does_not_match || f.what == kind::not_found);
}

} // namespace fuzz
