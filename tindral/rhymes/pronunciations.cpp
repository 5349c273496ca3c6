#include "tindral/rhymes/pronunciations.h"

#include "tindral/rhymes/table_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace rhymes {

namespace {

// A whole line is never longer than this: a word and a rime key.
constexpr std::size_t longest_line = 256;

// The word and the keys of a line, without its line end.
std::pair<std::string_view, std::string_view> split(std::string_view line) {
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) return {line, {}};
    return {line.substr(0, blank), line.substr(blank + 1)};
}

std::vector<std::string> keys_of(std::string_view keys) {
    std::vector<std::string> each;
    while (!keys.empty()) {
        const auto blank = keys.find(' ');
        if (blank != 0) each.emplace_back(keys.substr(0, blank));
        if (blank == std::string_view::npos) break;
        keys.remove_prefix(blank + 1);
    }
    return each;
}

} // namespace

rhyme_lookup look_up_rhyme(const std::string& path, std::string_view word) {
    // A folder or a device is no table: it is said, not read as one without the word.
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    if (!ec && type != std::filesystem::file_type::regular) {
        rhyme_lookup refused;
        using ft = std::filesystem::file_type;
        refused.why = std::string("not a regular file (") +
                      (type == ft::directory                        ? "a directory"
                       : type == ft::fifo                           ? "a FIFO"
                       : type == ft::character || type == ft::block ? "a device"
                                                                    : "a socket") +
                      ")";
        return refused;
    }
    table_file f(path);
    if (!f.good()) return {};
    return look_up_rhyme_in(
        f.size(), [&](std::size_t at, std::size_t n) { return f.read(at, n); }, word);
}

rhyme_lookup look_up_rhyme_in(std::size_t size, const byte_reader& read, std::string_view word) {
    rhyme_lookup found;
    found.readable = true;
    // Every line that starts in [lo, hi) is a candidate; lo is always a line's start.
    std::size_t lo = 0, hi = size;
    while (hi - lo > 4 * longest_line) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const std::string bytes = read(mid - 1, 2 * longest_line);
        const auto end = bytes.find('\n');
        if (end == std::string::npos) break;
        const std::size_t start = mid + end; // the first line that starts at mid or later
        if (start >= hi) {
            hi = mid;
            continue;
        }
        const std::string_view rest = std::string_view(bytes).substr(end + 1);
        const auto line_end = rest.find('\n');
        if (line_end == std::string_view::npos) break;
        const auto [w, keys] = split(rest.substr(0, line_end));
        // A line longer than any of the table is none of it, the word's only line included.
        if (w == word) {
            if (line_end <= longest_line) found.keys = keys_of(keys);
            return found;
        }
        if (w < word)
            lo = start + line_end + 1;
        else
            hi = start;
    }
    // The lines that start in [lo, hi), read a block at a time; the bytes of a line longer
    // than a block are passed over.
    constexpr std::size_t block = 16 * longest_line;
    std::string line;
    bool too_long = false;
    for (std::size_t at = lo; at < size;) {
        const std::string bytes = read(at, block);
        if (bytes.empty()) break;
        std::string_view rest = bytes;
        for (auto end = rest.find('\n');; end = rest.find('\n')) {
            const std::string_view piece = rest.substr(0, end);
            if (!too_long && line.size() + piece.size() <= longest_line)
                line.append(piece);
            else
                too_long = true;
            if (end == std::string_view::npos) break;
            if (!too_long) {
                const auto [w, keys] = split(line);
                if (w == word) {
                    found.keys = keys_of(keys);
                    return found;
                }
            }
            const std::size_t next = at + (bytes.size() - rest.size()) + end + 1;
            if (next >= hi) return found; // the next line starts beyond the candidates
            line.clear();
            too_long = false;
            rest.remove_prefix(end + 1);
        }
        at += bytes.size();
    }
    // The last line, without a line end.
    if (!too_long && !line.empty()) {
        const auto [w, keys] = split(line);
        if (w == word) found.keys = keys_of(keys);
    }
    return found;
}

} // namespace rhymes
