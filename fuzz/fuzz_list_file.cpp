// The list-file (.NDX) reader with its number reading, over arbitrary bytes, for each of
// the three kinds and any number of loaded words: the loaded entries always lie within the
// tables and the words, or the loader stops in one of its defined ways.
#include "index_checks.h"
#include "tindral/words/load.h"

#include <string>
#include <vector>

namespace {

const fuzz::scratch& root() {
    static const fuzz::scratch s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const std::uint8_t mode = in.byte();
    const int words = (in.byte() | in.byte() << 8) % (tindral::max_words + 1);
    const std::string_view list = in.rest();
    const auto kind = static_cast<tindral::index_kind>(mode % 3);

    fuzz::core_run t(root());
    t.db.words.word_count = words;
    // A word-number file of every word once, in order.
    std::vector<int> numbers;
    for (int i = 0; i < words; ++i) numbers.push_back(i);
    const std::string ndi = fuzz::int16s(numbers);
    root().write("RIME.NDI", ndi);
    root().write("SUFFIX.NDI", ndi);
    const char* name = kind == tindral::index_kind::asson  ? "ASSON.NDX"
                       : kind == tindral::index_kind::rime ? "RIME.NDX"
                                                           : "SUFFIX.NDX";
    root().write(name, list);

    if (const auto fault = tindral::load_index(t.disk, t.db, kind))
        fuzz::check_index_fault(*fault);
    else
        fuzz::check_index(t.db, kind, words);
    return 0;
}
