/*
 * Measures the lines of a text that arrives in pieces, and words the refusal of the first one over
 * the bound. Length, last byte and opening bytes carry over between pieces, so a line may be split
 * anywhere. After the last piece, finish must still judge a line left open. Once a line is over,
 * the state stays put for line and why.
 */
#include "index/text_lines.h"

#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace tindral_index {

namespace {

constexpr std::size_t shown_characters = 40;
// A character of UTF-8 takes at most 4 bytes.
constexpr std::size_t start_bytes = 4 * shown_characters;

// A character that would act on a terminal instead of showing is shown as "?".
bool is_control(char32_t cp) {
    return cp < 32 || cp == 127 || (cp >= 0x80 && cp < 0xa0);
}

} // namespace

bool line_bound::take(std::string_view piece) {
    if (over_) return false;
    for (std::size_t pos = 0; !ended_ && pos < piece.size();) {
        const std::size_t stop = piece.find_first_of(ends_, pos);
        const std::size_t end = stop == std::string_view::npos ? piece.size() : stop;
        const std::string_view part = piece.substr(pos, end - pos);
        if (!part.empty()) {
            if (start_.size() < start_bytes)
                start_.append(part.substr(0, start_bytes - start_.size()));
            length_ += part.size();
            // Kept across pieces, so a CR that ends one piece still counts when its LF opens the
            // next.
            last_cr_ = part.back() == '\r';
        }
        // A line still open may yet end in the CR of its CR LF: one byte of grace.
        if (stop == std::string_view::npos) return !(over_ = length_ > most_ + 1);
        // Judged before the count and the start are reset, so that a refusal still has this line's
        // number and text.
        if (!finish()) return false;
        if (piece[stop] == '\x1a') {
            ended_ = true;
            break;
        }
        ++line_;
        length_ = 0;
        last_cr_ = false;
        start_.clear();
        pos = stop + 1;
    }
    return true;
}

bool line_bound::finish() {
    // With a bound of 4096, 4097 bytes pass if the last is a CR and are refused otherwise.
    if (!over_ && !ended_) over_ = length_ - (last_cr_ ? 1 : 0) > most_;
    return !over_;
}

std::string line_bound::why(text_code code) const {
    std::string shown;
    std::size_t chars = 0, pos = 0;
    const std::string_view s = start_;
    while (pos < s.size() && chars < shown_characters) {
        char32_t cp = 0;
        std::size_t len = 1;
        if (code == text_code::utf8) {
            const dos::utf8::decoded d = dos::utf8::decode(s.substr(pos));
            if (d.length == 0) {
                // A byte that does not decode shows as one "?" and is stepped over alone, so the
                // loop always advances.
                cp = '?';
            } else {
                cp = d.cp;
                len = d.length;
            }
        } else {
            const std::string one = dos::cp437_to_utf8(s.substr(pos, 1));
            const dos::utf8::decoded d = dos::utf8::decode(one);
            cp = d.length == 0 ? U'?' : d.cp;
        }
        dos::utf8::append(shown, is_control(cp) ? U'?' : cp);
        pos += len;
        ++chars;
    }
    return "a line longer than " + std::to_string(most_) + " bytes: \"" + shown + "...\"";
}

} // namespace tindral_index
