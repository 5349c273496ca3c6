/*
 * Turns index files' bytes into keys, counts and word numbers and back, and builds an index from
 * data lines. Reading keeps one cursor, pos_, that key, number and skip_line advance in turn, so a
 * caller must take an entry's parts in file order. Building packs each line's key into a number,
 * has key_numbers give equal keys one entry number, then places the line numbers entry by entry.
 * key_numbers pairs a list of keys with a slot table that refers to them by position, so the two
 * change together.
 */
#include "tindral/format/index_files.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <type_traits>

namespace tindral::format {

const char* list_name(field f) {
    switch (f) {
    case field::asson:
        return "ASSON.NDX";
    case field::rime:
        return "RIME.NDX";
    case field::suffix:
        return "SUFFIX.NDX";
    default:
        return nullptr;
    }
}

const char* word_numbers_name(field f) {
    switch (f) {
    case field::rime:
        return "RIME.NDI";
    case field::suffix:
        return "SUFFIX.NDI";
    default:
        return nullptr;
    }
}

std::string fold_case(std::string_view key) {
    std::string out(key);
    // Only ASCII letters are folded; bytes from 128 on stay as they are, whatever the locale.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

std::string index_key(std::string_view key) {
    std::string out = fold_case(key.substr(0, key_width));
    out.resize(key_width, ' ');
    return out;
}

list_reader::list_reader(std::string_view bytes) : s_(bytes.substr(0, bytes.find(ctrl_z))) {}

// Looks ahead without moving pos_, so blank lines before a further entry are not skipped here.
bool list_reader::at_end() const {
    for (std::size_t i = pos_; i < s_.size(); ++i)
        if (s_[i] != '\r' && s_[i] != '\n') return false;
    return true;
}

std::string_view list_reader::key() {
    const std::size_t begin = pos_;
    const std::size_t stop = std::min(s_.size(), pos_ + key_width);
    while (pos_ < stop && s_[pos_] != '\r' && s_[pos_] != '\n') ++pos_;
    return s_.substr(begin, pos_ - begin);
}

std::optional<int> list_reader::number() {
    // Line ends are skipped like blanks, so a number missing from its line is looked for on the
    // next.
    const char* p = s_.data() + pos_;
    const char* const end = s_.data() + s_.size();
    while (p < end && static_cast<unsigned char>(*p) <= 32) ++p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* const digits = p;
    long v = 0;
    bool bad = false;
    for (; p<end&& static_cast<unsigned char>(*p)> 32; ++p) {
        if (*p < '0' || *p > '9') {
            bad = true;
            continue;
        }
        // 32768 is let through for the sake of -32768; a positive one is turned away after the
        // sign is applied. Once bad is set, v stops growing and cannot overflow.
        if (!bad && (v = v * 10 + (*p - '0')) > 32768) bad = true;
    }
    // The whole run of characters is consumed even when it is no number, so the cursor has moved
    // past it either way.
    pos_ = static_cast<std::size_t>(p - s_.data());
    if (bad || p == digits) return std::nullopt;
    if (negative) v = -v;
    if (v > 32767) return std::nullopt;
    return static_cast<int>(v);
}

void list_reader::skip_line() {
    const std::size_t end = s_.find('\n', pos_);
    pos_ = end == std::string_view::npos ? s_.size() : end + 1;
}

namespace {

// " %5d" of v: a blank, then v right-aligned in 5 columns.
void put_number(std::string& out, int v) {
    if (v < 0 || v > 99999) {
        char text[16];
        std::snprintf(text, sizeof text, " %5d", v);
        out += text;
        return;
    }
    char text[6] = {' ', ' ', ' ', ' ', ' ', ' '};
    int at = 5;
    // Filled from the right: 120 sets places 5, 4 and 3, giving three blanks and 120. The body
    // runs once even for 0, which needs its digit.
    do {
        text[at--] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    out.append(text, sizeof text);
}

} // namespace

std::string list_bytes(const std::vector<list_entry>& entries, bool with_start) {
    std::string out;
    out.reserve(entries.size() * list_line_bytes);
    for (const list_entry& e : entries) {
        out += index_key(e.key);
        put_number(out, e.count);
        if (with_start) put_number(out, e.start);
        out += "\r\n";
    }
    return out;
}

std::vector<std::int16_t> read_word_numbers(std::string_view bytes) {
    std::vector<std::int16_t> out(bytes.size() / 2);
    read_word_numbers(bytes, out.data());
    return out;
}

std::size_t read_word_numbers(std::string_view bytes, std::int16_t* out) {
    const std::size_t n = bytes.size() / 2;
    // An empty vector's data may be null, which memcpy must not be given even for zero bytes.
    if (n == 0) return 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, bytes.data(), 2 * n);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const auto lo = static_cast<unsigned char>(bytes[2 * i]);
            const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
            out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
        }
    }
    return n;
}

std::string word_number_bytes(const std::vector<std::uint16_t>& numbers) {
    std::string out(numbers.size() * 2, '\0');
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        out[2 * i] = static_cast<char>(numbers[i] & 0xff);
        out[2 * i + 1] = static_cast<char>(numbers[i] >> 8);
    }
    return out;
}

std::uint64_t packed_index_key(std::string_view line, field f) {
    const column c = column_of(f);
    if (line.size() >= line_width) // the common case: every field whole
        return with_field(f,
                          [&](auto k) { return whole_line_key<decltype(k)::value>(line.data()); });
    // How many of the key's characters the line really has. A 19-character line holds 3 of rime's
    // 6 columns (16 to 18, counted from 0); a line ending before the field holds none and yields
    // six blanks.
    const std::size_t n =
        c.from >= line.size() ? 0 : std::min({c.width, key_width, line.size() - c.from});
    std::uint64_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(line[c.from + i]);
        k = k << 8 | (b + (static_cast<unsigned>(b - 'A') < 26 ? 32u : 0u));
    }
    for (std::size_t i = n; i < key_width; ++i) k = k << 8 | ' ';
    return k;
}

namespace {

template <class Lines> std::vector<std::uint64_t> keys_of(const Lines& lines, field f) {
    std::vector<std::uint64_t> out(lines.size());
    // k carries the field as a compile-time constant, so the choice of field is made once and not
    // per line.
    with_field(f, [&](auto k) {
        for (std::size_t n = 0; n < lines.size(); ++n)
            out[n] = key_in_line<decltype(k)::value>(lines[n]);
    });
    return out;
}

// Keys a, b, a give entry_of 0, 1, 0 and counts 2, 1, hence starts 0 and 2, and words 0, 2, 1.
template <class Lines> key_index index_of(const Lines& lines, field f) {
    key_index ix;
    // Each line's entry by its packed key, then the entries' words counted and placed in
    // line order. Lines of one key often come together, so the last key is tried first.
    const std::vector<std::uint64_t> line_keys = keys_of(lines, f);
    key_numbers keys;
    std::vector<std::uint32_t> entry_of(lines.size());
    std::vector<int> count;
    std::uint64_t last_key = ~std::uint64_t(0); // no packed key: those are 48 bits
    std::uint32_t last_entry = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::uint64_t k = line_keys[n];
        if (k != last_key) {
            bool added = false;
            last_entry = keys.number(k, added);
            if (added) count.push_back(0);
            last_key = k;
        }
        entry_of[n] = last_entry;
        ++count[last_entry];
    }
    ix.entries.resize(keys.size());
    int start = 0;
    for (std::uint32_t e = 0; e < keys.size(); ++e) {
        char text[key_width];
        for (std::size_t i = 0; i < key_width; ++i)
            text[i] = static_cast<char>(keys.key(e) >> (8 * (key_width - 1 - i)) & 0xff);
        ix.entries[e] = {std::string(text, key_width), count[e], start};
        start += count[e];
    }
    ix.words.resize(lines.size());
    // The next free place of each entry, kept apart so that the entries' own starts stay
    // unchanged.
    std::vector<int> next(keys.size());
    for (std::size_t e = 0; e < keys.size(); ++e) next[e] = ix.entries[e].start;
    for (std::size_t n = 0; n < lines.size(); ++n)
        ix.words[static_cast<std::size_t>(next[entry_of[n]]++)] = static_cast<std::uint16_t>(n);
    return ix;
}

} // namespace

void key_numbers::clear() {
    slots_.clear();
    keys_.clear();
}

void key_numbers::rebuild(std::size_t slots) {
    slots_.rebuild(slots, keys_.size(), [this](std::size_t n) { return home(keys_[n]); });
}

void key_numbers::reserve(std::size_t n) {
    // Enough slots that n keys in all stay within half full: 200 keys need 402, so 256 becomes
    // 512.
    std::size_t slots = slots_.size();
    while (slots < 2 * n + 2) slots *= 2;
    keys_.reserve(n);
    if (slots != slots_.size()) rebuild(slots);
}

std::uint32_t key_numbers::number(std::uint64_t key, bool& added) {
    const std::size_t at = slots_.find(home(key), [&](std::size_t n) { return keys_[n] == key; });
    added = !slots_.held(at);
    if (!added) return static_cast<std::uint32_t>(slots_.number_at(at));
    // The key goes in first, as the slot refers to its position in keys_.
    keys_.push_back(key);
    slots_.put(at, keys_.size() - 1);
    // Growing past half full keeps free slots, without which find would not stop for a new key.
    // With 256 slots the 129th key brings 512.
    if (2 * keys_.size() > slots_.size()) rebuild(2 * slots_.size());
    return static_cast<std::uint32_t>(keys_.size() - 1);
}

key_index build_index(const std::vector<std::string_view>& lines, field f) {
    return index_of(lines, f);
}

key_index build_index(const fixed_lines& lines, field f) {
    return index_of(lines, f);
}

} // namespace tindral::format
