// The word-number (.NDI) reader with the index checks: arbitrary integers (an odd byte, more
// than max_words of them, negative ones, ones beyond the words) under a list file whose entries
// come from the input too. The loaded entries always lie within the tables and yield only
// loaded words, or the loader stops in one of its defined ways.
#include "index_checks.h"
#include "tindral/words/load.h"

#include <string>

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
    const auto kind = mode & 1 ? tindral::index_kind::suffix : tindral::index_kind::rime;

    // Entries as pairs of signed 16-bit counts and starts, until a zero byte.
    std::string list;
    for (int e = 0; e < 64 && !in.empty(); ++e) {
        const std::uint8_t tag = in.byte();
        if (tag == 0) break;
        const auto count = static_cast<std::int16_t>(in.byte() | in.byte() << 8);
        const auto start = static_cast<std::int16_t>(in.byte() | in.byte() << 8);
        list += std::string("key") + static_cast<char>('a' + tag % 26) + "  " +
                std::to_string(count) + " " + std::to_string(start) + "\r\n";
    }
    std::string ndi(in.rest());
    // Large files from small inputs: the integers repeated beyond max_words.
    if ((mode & 2) && !ndi.empty())
        while (ndi.size() < 2 * static_cast<std::size_t>(tindral::max_words) + 100) ndi += ndi;
    if ((mode & 4) && !ndi.empty()) ndi.pop_back();

    fuzz::core_run t(root());
    t.db.words.word_count = words;
    const bool rime = kind == tindral::index_kind::rime;
    root().write(rime ? "RIME.NDI" : "SUFFIX.NDI", ndi);
    root().write(rime ? "RIME.NDX" : "SUFFIX.NDX", list);

    if (const auto fault = tindral::load_index(t.disk, t.db, kind))
        fuzz::check_index_fault(*fault);
    else
        fuzz::check_index(t.db, kind, static_cast<int>(ndi.size() / 2));
    return 0;
}
