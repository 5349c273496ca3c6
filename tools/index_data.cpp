/*
 * Turns the bytes of a data file into lines, groups the line numbers by key column, and renders
 * such groups as index bytes. parse_data comes first, since the keys are cut from the padded
 * columns it stores; build_index and find_broken_run then compare lines by the result of key_of,
 * and regrouped reuses the assonance index as its new line order. The functions that produce index
 * bytes work on a finished index alone. No state is kept between calls.
 */
#include "tools/index_data.h"

#include <cstdio>
#include <unordered_map>

namespace tindral_index {

namespace {

constexpr char ctrl_z = 26;

struct column {
    std::size_t from, width;
};

// Offsets count from 0, so columns 13-16 become {12, 4}. The last column ends at 22 + 3 = 25,
// which is line_width, so a cut from the padded columns has its full width.
column column_of(kind k) {
    switch (k) {
    case kind::asson:
        return {12, 4};
    case kind::rime:
        return {16, 6};
    case kind::suffix:
        return {22, 3};
    }
    return {0, 0};
}

} // namespace

data_file parse_data(std::string_view bytes) {
    data_file f;
    std::size_t end = bytes.find(ctrl_z);
    if (end == std::string_view::npos) end = bytes.size();
    f.tail = std::string(bytes.substr(end));
    std::string_view text = bytes.substr(0, end);
    bool first_end = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lf = text.find('\n', pos);
        std::size_t stop = lf == std::string_view::npos ? text.size() : lf;
        std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
        // The test stop > pos keeps an empty line from looking at the byte before its start. In
        // "ab\r\ncd" the first line is [0, 2) and the next starts at 4.
        bool cr = lf != std::string_view::npos && stop > pos && text[stop - 1] == '\r';
        if (cr) --stop;
        if (lf != std::string_view::npos && first_end) {
            f.crlf = cr;
            first_end = false;
        }
        data_line line;
        line.text = std::string(text.substr(pos, stop - pos));
        line.columns = line.text.substr(0, line_width);
        line.columns.resize(line_width, ' ');
        f.lines.push_back(std::move(line));
        pos = next;
    }
    return f;
}

std::string key_of(const data_line& line, kind k) {
    column c = column_of(k);
    std::string key = line.columns.substr(c.from, c.width);
    key.resize(6, ' ');
    for (char& ch : key)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    return key;
}

key_index build_index(const data_file& f, kind k) {
    key_index ix;
    std::unordered_map<std::string, std::size_t> entry_of;
    std::vector<std::vector<std::uint16_t>> members;
    for (std::size_t n = 0; n < f.lines.size(); ++n) {
        std::string key = key_of(f.lines[n], k);
        // The number offered is that of the next new entry, so entries and members must grow
        // together.
        auto [it, fresh] = entry_of.try_emplace(key, ix.entries.size());
        if (fresh) {
            ix.entries.push_back({key, 0, 0});
            members.emplace_back();
        }
        // 16 bits are enough because build refuses a file of more than max_words lines before it
        // gets here.
        members[it->second].push_back(static_cast<std::uint16_t>(n));
    }
    ix.words.reserve(f.lines.size());
    for (std::size_t e = 0; e < ix.entries.size(); ++e) {
        // Keys a, b, a give a with start 0 and count 2, b with start 2 and count 1, and the words
        // 0, 2, 1.
        ix.entries[e].start = static_cast<int>(ix.words.size());
        ix.entries[e].count = static_cast<int>(members[e].size());
        ix.words.insert(ix.words.end(), members[e].begin(), members[e].end());
    }
    return ix;
}

std::optional<broken_run> find_broken_run(const data_file& f) {
    struct run {
        std::size_t first, last;
    };
    std::unordered_map<std::string, run> runs;
    std::string current;
    for (std::size_t n = 0; n < f.lines.size(); ++n) {
        std::string key = key_of(f.lines[n], kind::asson);
        std::size_t line = n + 1;
        if (n > 0 && key == current) {
            runs[key].last = line;
            continue;
        }
        auto [it, fresh] = runs.try_emplace(key, run{line, line});
        if (!fresh) return broken_run{line, it->second.first, it->second.last, key};
        current = key;
    }
    return std::nullopt;
}

std::string regrouped(const data_file& f) {
    key_index groups = build_index(f, kind::asson);
    std::string out;
    for (std::uint16_t n : groups.words) {
        const std::string& text = f.lines[n].text;
        out += text;
        // Only a last line without line end can end in a CR, which is then a character of
        // the line; a CR LF after it keeps it one.
        out += f.crlf || (!text.empty() && text.back() == '\r') ? "\r\n" : "\n";
    }
    out += f.tail;
    return out;
}

std::string ndx_bytes(const key_index& ix, bool with_start) {
    std::string out;
    char numbers[32];
    for (const entry& e : ix.entries) {
        out += e.key;
        if (with_start)
            std::snprintf(numbers, sizeof numbers, " %5d %5d\r\n", e.count, e.start);
        else
            std::snprintf(numbers, sizeof numbers, " %5d\r\n", e.count);
        out += numbers;
    }
    return out;
}

std::string ndi_bytes(const key_index& ix) {
    std::string out;
    out.reserve(ix.words.size() * 2);
    for (std::uint16_t w : ix.words) {
        // Word 300 (0x012C) goes out as 2C 01.
        out += static_cast<char>(w & 0xff);
        out += static_cast<char>(w >> 8);
    }
    return out;
}

} // namespace tindral_index
