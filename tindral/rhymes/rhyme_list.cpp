/*
 * Reads a text list of rhymes, either the lines of one key or the whole list. lines_of_key_in
 * halves the file to get near the key's first line, then hands over to lines_from, which the full
 * pass uses from offset 0; both pass over lines that parse_rhyme_line refuses. The halving needs
 * the lines in byte order of their keys. Two helpers stand apart: one names a file in the same
 * folder, the other parts a word's keys by their mark.
 */
#include "tindral/rhymes/rhyme_list.h"

#include "tindral/rhymes/table_file.h"

#include <charconv>

namespace rhymes {

namespace {

// No line of the list is longer; a longer one is none of it.
constexpr std::size_t longest_line = 256;
constexpr std::size_t block = 64 * 1024;

std::string_view next_field(std::string_view& line) {
    const std::size_t end = line.find(' ');
    const std::string_view field = line.substr(0, end);
    line = end == std::string_view::npos ? std::string_view{} : line.substr(end + 1);
    return field;
}

// The whole field must be the number: "12x" and a value too large for T both fail, though "12x"
// has by then changed out.
template <typename T> bool number_of(std::string_view digits, T& out) {
    if (digits.empty()) return false;
    const auto [at, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return ec == std::errc() && at == digits.data() + digits.size();
}

std::string_view key_of(std::string_view line) {
    return line.substr(0, line.find(' '));
}

// Reads the lines from a line's start at, a block at a time, and gives each (without its
// line end) to each until it returns false; a line longer than any of the list is passed
// over.
void lines_from(std::size_t size, const byte_reader& read, std::size_t at,
                const std::function<bool(std::string_view)>& each) {
    std::string carry;
    while (at < size) {
        std::string bytes = read(at, block);
        if (bytes.empty()) return;
        at += bytes.size();
        std::string_view rest = bytes;
        for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
            std::string_view line = rest.substr(0, end);
            if (!carry.empty()) {
                carry.append(line);
                line = carry;
            }
            if (line.size() <= longest_line && !each(line)) return;
            // line may be a view of carry, so carry is cleared only after each has returned.
            carry.clear();
            rest.remove_prefix(end + 1);
        }
        if (carry.size() + rest.size() <= longest_line)
            carry.append(rest);
        else
            carry.assign(longest_line + 1, ' '); // too long already: passed over at its end
    }
    if (!carry.empty() && carry.size() <= longest_line) each(carry);
}

} // namespace

std::optional<rhyme_line> parse_rhyme_line(std::string_view line) {
    rhyme_line l;
    l.key = next_field(line);
    const std::string_view tier = next_field(line);
    l.word = next_field(line);
    const std::string_view syllables = next_field(line), count = next_field(line);
    const std::string_view scope = next_field(line), onset = next_field(line);
    if (l.key.empty() || l.word.empty() || (tier != "p" && tier != "s") ||
        (scope != "0" && scope != "1") || onset.empty() || !line.empty() ||
        !number_of(syllables, l.syllables) || !number_of(count, l.count))
        return std::nullopt;
    l.secondary = tier == "s";
    l.listed = scope == "1";
    // A "-" leaves l.onset at its initial value; an empty field was refused above, so a word
    // without an onset must carry the dash.
    if (onset != "-") l.onset = onset;
    return l;
}

rhyme_lines lines_of_key(const std::string& path, std::string_view key) {
    table_file f(path);
    if (!f.good()) return {};
    return lines_of_key_in(
        f.size(), [&](std::size_t at, std::size_t n) { return f.read(at, n); }, key);
}

rhyme_lines lines_of_key_in(std::size_t size, const byte_reader& read, std::string_view key) {
    rhyme_lines found;
    found.readable = true;
    // Every line before lo has a key before key; the first line of key starts before hi.
    std::size_t lo = 0, hi = size;
    while (hi - lo > 4 * longest_line) {
        const std::size_t mid = lo + (hi - lo) / 2;
        // Reading from mid - 1 catches a line that starts right at mid: the line end before it is
        // then at index 0 and start equals mid. With mid = 1000 and the line end at index 4, start
        // is 1004.
        const std::string bytes = read(mid - 1, 2 * longest_line + 1);
        const auto end = bytes.find('\n');
        // Stopping early loses no line: lo is still a line's start, so the scan below only has
        // more to read.
        if (end == std::string::npos) break;
        const std::size_t start = mid + end; // the first line that starts at mid or later
        if (start >= hi) {
            hi = mid;
            continue;
        }
        const std::string_view rest = std::string_view(bytes).substr(end + 1);
        const auto line_end = rest.find('\n');
        if (line_end == std::string_view::npos) break;
        // An equal key moves hi, not lo, so the search closes in on the first of several lines
        // with the key.
        if (key_of(rest.substr(0, line_end)) < key)
            lo = start + line_end + 1;
        else
            hi = start;
    }
    // The scan goes on past hi, up to the first greater key, since more lines with the key may
    // follow there.
    lines_from(size, read, lo, [&](std::string_view line) {
        const std::string_view k = key_of(line);
        if (k < key) return true;
        if (k > key) return false;
        if (std::optional<rhyme_line> l = parse_rhyme_line(line)) found.lines.push_back(*l);
        return true;
    });
    return found;
}

bool each_rhyme_line(const std::string& path, const std::function<void(const rhyme_line&)>& each) {
    table_file f(path);
    if (!f.good()) return false;
    lines_from(
        f.size(), [&](std::size_t at, std::size_t n) { return f.read(at, n); }, 0,
        [&](std::string_view line) {
            if (std::optional<rhyme_line> l = parse_rhyme_line(line)) each(*l);
            return true;
        });
    return true;
}

// The folder part keeps its slash: "data/a.txt" with "b.txt" gives "data/b.txt", and a path
// without a slash gives the name alone.
std::string beside(const std::string& path, const std::string& name) {
    const auto slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

// Order is kept within each group: "+eed" goes to secondary as "eed", "ed" goes to primary, and
// "*" or a lone "+" goes to neither.
word_rhyme_keys split_rhyme_keys(const std::vector<std::string>& keys) {
    word_rhyme_keys split;
    for (const std::string& k : keys) {
        if (k == no_one_syllable_rime) continue;
        if (k.size() > 1 && k[0] == '+')
            split.secondary.push_back(k.substr(1));
        else if (k[0] != '+')
            split.primary.push_back(k);
    }
    return split;
}

} // namespace rhymes
