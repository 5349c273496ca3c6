// The lines of a key in the rhyme list, over any bytes as the list and any key: it reads only
// within the text; over the same lines sorted by their keys, it finds exactly the lines of
// the key that a plain scan finds, in their order, a line of more than 256 bytes or not of
// the list's form being none.
#include "fuzz_support.h"
#include "tindral/rhymes/rhyme_list.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<rhymes::rhyme_line> look_up(const std::string& text, std::string_view key) {
    return rhymes::lines_of_key_in(
               text.size(),
               [&](std::size_t at, std::size_t n) {
                   FUZZ_CHECK(at <= text.size());
                   return text.substr(at, n);
               },
               key)
        .lines;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

std::string key_of(const std::string& line) {
    return line.substr(0, line.find(' '));
}

bool same(const rhymes::rhyme_line& a, const rhymes::rhyme_line& b) {
    return a.key == b.key && a.secondary == b.secondary && a.word == b.word &&
           a.syllables == b.syllables && a.count == b.count && a.listed == b.listed &&
           a.onset == b.onset;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const std::uint8_t mode = in.byte();
    const std::string key(in.until('\n'));
    const std::string text(in.rest());
    look_up(text, key); // any bytes: reads stay inside

    // The lines sorted by their keys, large from a small input.
    std::vector<std::string> lines = lines_of(text);
    if (mode & 1) {
        const std::size_t n = lines.size();
        for (std::size_t copy = 1; copy < 60 && n > 0; ++copy)
            for (std::size_t i = 0; i < n; ++i) {
                const std::string k = key_of(lines[i]);
                lines.push_back(k + std::to_string(copy % 7) + lines[i].substr(k.size()));
            }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return key_of(a) < key_of(b);
    });
    std::string sorted;
    for (const std::string& l : lines) sorted += l + '\n';
    if ((mode & 2) && !sorted.empty()) sorted.pop_back(); // the last line without its end
    const std::string wanted =
        (mode & 4) && !lines.empty() ? key_of(lines[key.size() % lines.size()]) : key;
    std::vector<rhymes::rhyme_line> scanned;
    for (const std::string& l : lines_of(sorted)) {
        if (l.size() > 256 || key_of(l) != wanted) continue;
        if (std::optional<rhymes::rhyme_line> r = rhymes::parse_rhyme_line(l))
            scanned.push_back(*r);
    }
    const std::vector<rhymes::rhyme_line> found = look_up(sorted, wanted);
    FUZZ_CHECK(found.size() == scanned.size());
    for (std::size_t i = 0; i < found.size() && i < scanned.size(); ++i)
        FUZZ_CHECK(same(found[i], scanned[i]));
    return 0;
}
