#include "index/from_words.h"

#include "platform/files/prefault.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"
#include "tindral/rhymes/word_set.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tindral_index {

namespace {

char32_t fold(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp >= 0xc0 && cp <= 0xde && cp != 0xd7) return cp + 32;
    return cp;
}

// The word of a line in code page 437, case folded, into out (its storage reused); false,
// with why, when there is none.
bool word_of(std::string_view line, std::string& out, std::string& why) {
    out.clear();
    for (std::size_t pos = 0; pos < line.size();) {
        // Printable ASCII is itself in code page 437.
        if (const auto b = static_cast<unsigned char>(line[pos]); b > ' ' && b < 127) {
            out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
            ++pos;
            continue;
        }
        const dos::utf8::decoded d = dos::utf8::decode(line.substr(pos));
        if (d.length == 0) {
            why = "not UTF-8 text: save the list as UTF-8 or ASCII";
            return false;
        }
        pos += d.length;
        const char32_t cp = d.cp;
        if (cp < 32 || cp == 127) {
            why = "a control character (code " + std::to_string(cp) + "): one word a line";
            return false;
        }
        if (cp == ' ') {
            why = "a blank inside the word: one word a line";
            return false;
        }
        const auto byte = dos::unicode_to_cp437(fold(cp));
        if (!byte || *byte < 32) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
            why = std::string("a character outside code page 437 (") + hex + ")";
            return false;
        }
        out += static_cast<char>(*byte);
    }
    return true;
}

// The bytes of a text to a place; an empty view (whose data may be null) copies nothing.
void copy_into(char* to, std::string_view text) {
    if (!text.empty()) std::memcpy(to, text.data(), text.size());
}

std::string too_long(const char* what, std::string_view text, std::size_t width) {
    return std::string(what) + " \"" + dos::cp437_to_utf8(text) + "\" is longer than the " +
           std::to_string(width) + " columns of its field";
}

// A line of the list: the number of its distinct word, or -1 - the number of why it has none.
struct list_item {
    std::uint32_t line;
    std::int32_t word;
};

struct listed_words {
    std::vector<list_item> items;
    std::vector<std::string> whys;
    word_set words;
};

// The word of every line that is not blank, case folded, or why there is none; each
// distinct word once.
void read_list(std::string_view list, listed_words& into) {
    std::string folded;
    const std::size_t guess = format::lines_guess(list);
    into.items.reserve(2 * guess); // room not used is never touched
    dos::prefault(into.items.data(), guess * sizeof(list_item));
    into.words.reserve(guess, list.size());
    std::uint32_t line_no = 0;
    format::for_each_line(list, [&](std::string_view line, format::line_end) {
        ++line_no;
        // The line without the blanks and tabs around its word.
        std::size_t first = 0, end = line.size();
        while (first < end && (line[first] == ' ' || line[first] == '\t')) ++first;
        while (end > first && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
        if (first == end) return;
        std::string why;
        if (!word_of(line.substr(first, end - first), folded, why)) {
            into.items.push_back({line_no, -1 - static_cast<std::int32_t>(into.whys.size())});
            into.whys.push_back(std::move(why));
            return;
        }
        const std::size_t slot = into.words.place(folded);
        if (!into.words.holds(slot)) into.words.insert(slot, folded);
        into.items.push_back({line_no, static_cast<std::int32_t>(into.words.number_at(slot))});
    });
}

// Why a word keyed so cannot be written, empty when it can; too_long_keys tells whether for
// keys longer than their columns.
std::string why_unwritable(std::string_view word, const keyed& k, bool& too_long_keys) {
    too_long_keys = false;
    if (word.size() > format::column_of(format::field::word).width)
        return too_long("the word", word, 12);
    if (!k.keys) return k.why;
    too_long_keys = true;
    if (k.keys->asson.size() > format::column_of(format::field::asson).width)
        return too_long("its assonance", k.keys->asson, 4);
    if (k.keys->rime.size() > format::column_of(format::field::rime).width)
        return too_long("its rime", k.keys->rime, 6);
    if (k.keys->suffix.size() > format::column_of(format::field::suffix).width)
        return too_long("its suffix", k.keys->suffix, 3);
    too_long_keys = false;
    return {};
}

// Each word's data line is made in the list's order and moved into the file's order at
// the end: by assonance, then word. The assonance and the word's first 8 bytes, padded with
// 0 (no character of either is 0) and read as big-endian numbers, order as the texts do;
// words alike in those are ordered by the rest of the word in its line, where the blanks
// that pad it come before any of its characters. The words are unique, so the order is
// total.
constexpr std::size_t row_bytes = format::line_width + 2; // with CR LF
struct sort_key {
    std::uint64_t hi;  // the assonance and the word's first 4 bytes
    std::uint32_t mid; // the word's next 4
    std::uint32_t row;
};

// Appends the data line of a word as row number row, and gives its place in the order.
sort_key append_row(std::string& data, std::size_t row, std::string_view word,
                    const word_keys& keys) {
    data.append(format::line_width, ' ');
    data += "\r\n";
    char* const r = data.data() + row * row_bytes;
    const auto put = [r](format::field f, std::string_view text) {
        copy_into(r + format::column_of(f).from, text);
    };
    put(format::field::word, word);
    put(format::field::asson, keys.asson);
    put(format::field::rime, keys.rime);
    put(format::field::suffix, keys.suffix);
    char b[16] = {};
    copy_into(b, keys.asson);
    copy_into(b + 4, word);
    std::uint64_t hi;
    std::uint32_t mid;
    std::memcpy(&hi, b, 8);
    std::memcpy(&mid, b + 8, 4);
    if constexpr (std::endian::native == std::endian::little) {
        hi = __builtin_bswap64(hi);
        mid = __builtin_bswap32(mid);
    }
    return {hi, mid, static_cast<std::uint32_t>(row)};
}

// Sorts the rows of lines into the file's order, in place.
void into_file_order(char* lines, std::vector<sort_key>& order) {
    const std::size_t rows = order.size();
    std::sort(order.begin(), order.end(), [lines](const sort_key& a, const sort_key& b) {
        if (a.hi != b.hi) return a.hi < b.hi;
        if (a.mid != b.mid) return a.mid < b.mid;
        return std::memcmp(lines + a.row * row_bytes + 8, lines + b.row * row_bytes + 8, 4) < 0;
    });
    // A cycle of the permutation at a time: line i of the file is line order[i].row of the
    // list's order.
    std::vector<bool> placed(rows, false);
    for (std::size_t start = 0; start < rows; ++start) {
        if (placed[start]) continue;
        char held[row_bytes];
        std::memcpy(held, lines + start * row_bytes, row_bytes);
        std::size_t i = start;
        for (;;) {
            placed[i] = true;
            const std::size_t from = order[i].row;
            if (from == start) {
                std::memcpy(lines + i * row_bytes, held, row_bytes);
                break;
            }
            std::memcpy(lines + i * row_bytes, lines + from * row_bytes, row_bytes);
            i = from;
        }
    }
}

} // namespace

word_list_data data_from_words(std::string_view list, const keying& key, unwritable bad) {
    return data_from_words(
        list, [&key](const word_set&) { return key; }, bad);
}

word_list_data data_from_words(std::string_view list, const keying_for& make_keying,
                               unwritable bad) {
    word_list_data out;
    // The byte-order mark that some editors write before UTF-8 text is no part of a word.
    if (list.starts_with("\xEF\xBB\xBF")) list.remove_prefix(3);
    // First the words of the lines; the keying is made for those words; then the lines are
    // taken in order.
    listed_words listed;
    read_list(list, listed);
    const word_set& words = listed.words;
    const keying key = make_keying(words);

    std::vector<sort_key> order;
    order.reserve(std::min<std::size_t>(words.size(), format::max_words));
    out.data.reserve(order.capacity() * row_bytes);
    dos::prefault(order.data(), order.capacity() * sizeof(sort_key));
    dos::prefault(out.data.data(), out.data.capacity());
    // The words taken so far, and those left out: a later line of one of them is passed
    // over; a word refused is refused again on each line that holds it.
    std::vector<bool> seen(words.size(), false);
    const auto leave_out = [&](std::size_t at_line, std::string_view word, const std::string& why,
                               std::size_t n) {
        std::string reason;
        if (!word.empty()) reason.append("\"").append(dos::cp437_to_utf8(word)).append("\": ");
        reason.append(why).append("; left out");
        out.left_out.push_back({at_line, std::move(reason)});
        if (n != static_cast<std::size_t>(-1)) seen[n] = true;
    };
    for (const list_item& it : listed.items) {
        if (it.word < 0) {
            const std::string& why = listed.whys[static_cast<std::size_t>(-1 - it.word)];
            if (bad == unwritable::leave_out)
                leave_out(it.line, {}, why, static_cast<std::size_t>(-1));
            else
                out.refused.push_back({it.line, why});
            continue;
        }
        const auto n = static_cast<std::size_t>(it.word);
        if (seen[n]) continue;
        const std::string_view word = words.word(n);
        const keyed k = key(word);
        if (!k.keys && k.unknown) {
            leave_out(it.line, word, k.why, n);
            continue;
        }
        bool too_long_keys = false;
        if (std::string why = why_unwritable(word, k, too_long_keys); !why.empty()) {
            if (bad == unwritable::leave_out ||
                (bad == unwritable::leave_out_too_long && too_long_keys))
                leave_out(it.line, word, why, n);
            else
                out.refused.push_back({it.line, why});
            continue;
        }
        if (order.size() == static_cast<std::size_t>(format::max_words)) {
            out.refused.push_back({it.line, "more than " + std::to_string(format::max_words) +
                                                " words; tindral reads at most " +
                                                std::to_string(format::max_words)});
            break;
        }
        seen[n] = true;
        order.push_back(append_row(out.data, order.size(), word, *k.keys));
    }
    if (!out.refused.empty()) {
        out.data.clear();
        return out;
    }
    into_file_order(out.data.data(), order);
    out.words = order.size();
    return out;
}

} // namespace tindral_index
