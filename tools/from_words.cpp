#include "tools/from_words.h"

#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tindral_index {

namespace {

// The next code point of UTF-8 text at pos, or nothing for a malformed sequence.
std::optional<char32_t> next_code_point(std::string_view s, std::size_t& pos) {
    const auto b = static_cast<unsigned char>(s[pos]);
    int extra = b < 0x80             ? 0
                : (b & 0xe0) == 0xc0 ? 1
                : (b & 0xf0) == 0xe0 ? 2
                : (b & 0xf8) == 0xf0 ? 3
                                     : -1;
    if (extra < 0 || pos + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1u : 0u))
        return std::nullopt;
    char32_t cp = extra == 0 ? b : b & (0x3f >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto c = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
        if ((c & 0xc0) != 0x80) return std::nullopt;
        cp = cp << 6 | (c & 0x3f);
    }
    static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return std::nullopt;
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

char32_t fold(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp >= 0xc0 && cp <= 0xde && cp != 0xd7) return cp + 32;
    return cp;
}

// The word of a line in code page 437, case folded, or why there is none.
std::string word_of(std::string_view line, std::string& why) {
    std::string out;
    for (std::size_t pos = 0; pos < line.size();) {
        // Printable ASCII is itself in code page 437.
        if (const auto b = static_cast<unsigned char>(line[pos]); b > ' ' && b < 127) {
            out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
            ++pos;
            continue;
        }
        const auto cp = next_code_point(line, pos);
        if (!cp) {
            why = "not UTF-8 text: save the list as UTF-8 or ASCII";
            return {};
        }
        if (*cp < 32 || *cp == 127) {
            why = "a control character (code " + std::to_string(*cp) + "): one word a line";
            return {};
        }
        if (*cp == ' ') {
            why = "a blank inside the word: one word a line";
            return {};
        }
        const auto byte = dos::unicode_to_cp437(fold(*cp));
        if (!byte || *byte < 32) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(*cp));
            why = std::string("a character outside code page 437 (") + hex + ")";
            return {};
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

std::string too_long(const char* what, std::string_view text, std::size_t width) {
    return std::string(what) + " \"" + dos::cp437_to_utf8(text) + "\" is longer than the " +
           std::to_string(width) + " columns of its field";
}

// The words met so far, each once: their bytes one after the other in one string, found
// through an open-addressed table of word number + 1 (0 is free) that grows at half full.
class word_set {
  public:
    // The slot of word: the one that holds it, else the free one where it goes, with room
    // made for one more word first, so that the slot stays good for an insert right after.
    std::size_t place(std::string_view word) {
        if (2 * (spans_.size() + 1) > slots_.size()) grow();
        return slot_of(word);
    }
    bool holds(std::size_t slot) const { return slots_[slot] != 0; }
    // Adds word at its free slot, as place found it.
    void insert(std::size_t slot, std::string_view word) {
        spans_.push_back(
            {static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(word.size())});
        bytes_ += word;
        slots_[slot] = static_cast<std::uint32_t>(spans_.size());
    }

  private:
    struct span {
        std::uint32_t at, size;
    };
    static std::uint64_t hash(std::string_view w) {
        std::uint64_t h = 0xcbf29ce484222325ull; // FNV-1a
        for (char c : w) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        return h ^ h >> 29;
    }
    std::string_view word(std::uint32_t n) const {
        return std::string_view(bytes_).substr(spans_[n - 1].at, spans_[n - 1].size);
    }
    std::size_t slot_of(std::string_view w) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = static_cast<std::size_t>(hash(w)) & mask;
        while (slots_[at] != 0 && word(slots_[at]) != w) at = (at + 1) & mask;
        return at;
    }
    void grow() {
        std::vector<std::uint32_t> old(slots_.empty() ? 8192 : 2 * slots_.size(), 0);
        old.swap(slots_);
        for (std::uint32_t n = 1; n <= spans_.size(); ++n) slots_[slot_of(word(n))] = n;
    }

    std::vector<std::uint32_t> slots_;
    std::vector<span> spans_;
    std::string bytes_;
};

} // namespace

word_list_data data_from_words(std::string_view list, const keying& key) {
    word_list_data out;
    // The byte-order mark that some editors write before UTF-8 text is no part of a word.
    if (list.starts_with("\xEF\xBB\xBF")) list.remove_prefix(3);
    const format::text_lines text = format::split_lines(list);
    // Each word's data line as it is made, and its place in the order of the file: by
    // assonance, then word, on a packed key. Both fit their columns, 4 and 12 bytes, and
    // hold no byte 0, so the bytes padded with 0 and read as two big-endian numbers order
    // as the texts do. The words are unique, so the order is total.
    using data_row = std::array<char, format::line_width>;
    struct sort_key {
        std::uint64_t hi, lo;
        std::uint32_t row;
    };
    std::vector<data_row> rows;
    std::vector<sort_key> order;
    rows.reserve(std::min<std::size_t>(text.lines.size(), format::max_words));
    order.reserve(rows.capacity());
    word_set seen;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        std::string_view line = text.lines[i];
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        line = line.substr(first, line.find_last_not_of(" \t") + 1 - first);
        std::string why;
        std::string word = word_of(line, why);
        if (!why.empty()) {
            out.refused.push_back({i + 1, why});
            continue;
        }
        const std::size_t slot = seen.place(word);
        if (seen.holds(slot)) continue;
        const std::size_t line_no = i + 1;
        const keyed k = key(word);
        if (!k.keys && k.unknown) {
            out.unknown.push_back(
                {line_no, "\"" + dos::cp437_to_utf8(word) + "\": " + k.why + "; left out"});
            seen.insert(slot, word);
            continue;
        }
        if (word.size() > format::column_of(format::field::word).width) {
            out.refused.push_back({line_no, too_long("the word", word, 12)});
            continue;
        }
        if (!k.keys) {
            out.refused.push_back({line_no, k.why});
            continue;
        }
        if (k.keys->asson.size() > format::column_of(format::field::asson).width) {
            out.refused.push_back({line_no, too_long("its assonance", k.keys->asson, 4)});
            continue;
        }
        if (k.keys->rime.size() > format::column_of(format::field::rime).width) {
            out.refused.push_back({line_no, too_long("its rime", k.keys->rime, 6)});
            continue;
        }
        if (k.keys->suffix.size() > format::column_of(format::field::suffix).width) {
            out.refused.push_back({line_no, too_long("its suffix", k.keys->suffix, 3)});
            continue;
        }
        if (rows.size() == static_cast<std::size_t>(format::max_words)) {
            out.refused.push_back({line_no, "more than " + std::to_string(format::max_words) +
                                                " words; tindral reads at most " +
                                                std::to_string(format::max_words)});
            break;
        }
        seen.insert(slot, word);
        const word_keys& keys = *k.keys;
        data_row& r = rows.emplace_back();
        r.fill(' ');
        const auto put = [&r](format::field f, std::string_view text) {
            std::memcpy(r.data() + format::column_of(f).from, text.data(), text.size());
        };
        put(format::field::word, word);
        put(format::field::asson, keys.asson);
        put(format::field::rime, keys.rime);
        put(format::field::suffix, keys.suffix);
        unsigned char b[16] = {};
        std::memcpy(b, keys.asson.data(), keys.asson.size());
        std::memcpy(b + 4, word.data(), word.size());
        std::uint64_t hi = 0, lo = 0;
        for (int j = 0; j < 8; ++j) {
            hi = hi << 8 | b[j];
            lo = lo << 8 | b[8 + j];
        }
        order.push_back({hi, lo, static_cast<std::uint32_t>(rows.size() - 1)});
    }
    if (!out.refused.empty()) return out;
    std::sort(order.begin(), order.end(), [](const sort_key& a, const sort_key& b) {
        return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
    });
    out.data.reserve(rows.size() * 27);
    for (const sort_key& o : order) {
        out.data.append(rows[o.row].data(), format::line_width);
        out.data += "\r\n";
    }
    out.words = rows.size();
    return out;
}

} // namespace tindral_index
