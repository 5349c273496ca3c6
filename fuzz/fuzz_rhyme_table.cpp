// The lookup of a word in the table of every word's rime, over any bytes as the table and any
// word: it reads only within the text and never more than a few kilobytes at once; over the
// same lines sorted by their words, it finds exactly what a plain scan of the lines finds.
#include "fuzz_support.h"
#include "tindral/rhymes/pronunciations.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A reader of text that checks every read the lookup makes.
rhymes::rhyme_lookup look_up(const std::string& text, std::string_view word) {
    return rhymes::look_up_rhyme_in(
        text.size(),
        [&](std::size_t at, std::size_t n) {
            FUZZ_CHECK(at <= text.size());
            FUZZ_CHECK(n <= 8192);
            return text.substr(at, n);
        },
        word);
}

// What a plain scan of the lines gives: the keys of the first line of the word, a line of
// at most 256 bytes.
std::optional<std::vector<std::string>> scanned(const std::vector<std::string>& lines,
                                                std::string_view word) {
    for (const std::string& line : lines) {
        if (line.size() > 256) continue;
        const auto blank = line.find(' ');
        if (std::string_view(line).substr(0, blank) != word) continue;
        std::vector<std::string> keys;
        if (blank == std::string::npos) return keys;
        std::string_view rest = std::string_view(line).substr(blank + 1);
        while (!rest.empty()) {
            const auto b = rest.find(' ');
            if (b != 0) keys.emplace_back(rest.substr(0, b));
            if (b == std::string_view::npos) break;
            rest.remove_prefix(b + 1);
        }
        return keys;
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const std::uint8_t mode = in.byte();
    const std::string word(in.until('\n'));
    std::string text(in.rest());
    look_up(text, word); // any bytes: reads stay inside

    // The lines sorted by their words, each word once, and large from a small input.
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    if (mode & 1) {
        const std::size_t n = lines.size();
        for (std::size_t copy = 1; copy < 40 && n > 0; ++copy)
            for (std::size_t i = 0; i < n; ++i) lines.push_back(lines[i] + std::to_string(copy));
    }
    const auto word_of = [](const std::string& l) { return l.substr(0, l.find(' ')); };
    std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
        return word_of(a) < word_of(b);
    });
    lines.erase(std::unique(lines.begin(), lines.end(),
                            [&](const std::string& a, const std::string& b) {
                                return word_of(a) == word_of(b);
                            }),
                lines.end());
    std::string sorted;
    for (const std::string& l : lines) sorted += l + '\n';
    if ((mode & 2) && !sorted.empty()) sorted.pop_back(); // the last line without its end
    const std::string wanted =
        (mode & 4) && !lines.empty() ? word_of(lines[word.size() % lines.size()]) : word;
    // The lines of the text as it now stands (a last line without its end is one, unless
    // it is empty).
    std::vector<std::string> final_lines;
    for (std::size_t from = 0; from < sorted.size();) {
        const std::size_t end = std::min(sorted.find('\n', from), sorted.size());
        final_lines.push_back(sorted.substr(from, end - from));
        from = end + 1;
    }
    FUZZ_CHECK(look_up(sorted, wanted).keys == scanned(final_lines, wanted));
    return 0;
}
