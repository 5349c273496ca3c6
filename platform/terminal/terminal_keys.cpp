#include "platform/terminal/terminal_keys.h"

#include "platform/terminal/keyboard.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace dos {

namespace {

constexpr std::uint8_t f11 = 133, f12 = 134;

void extended(std::uint8_t scan_code, std::string& out) {
    out += '\x1b';
    out += static_cast<char>(scan_code);
}

// The key of "Esc [ n ~", by n.
std::uint8_t tilde_key(int n) {
    switch (n) {
    case 1:
    case 7:
        return scan::home;
    case 2:
        return scan::insert;
    case 3:
        return scan::del;
    case 4:
    case 8:
        return scan::end;
    case 5:
        return scan::pgup;
    case 6:
        return scan::pgdn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return static_cast<std::uint8_t>(scan::f1 + (n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return static_cast<std::uint8_t>(scan::f1 + 5 + (n - 17));
    case 23:
        return f11;
    case 24:
        return f12;
    default:
        return 0;
    }
}

// Cursor and function keys named by the final letter of "Esc [" or "Esc O" sequences.
std::uint8_t letter_key(std::uint8_t c) {
    switch (c) {
    case 'A':
        return scan::up;
    case 'B':
        return scan::down;
    case 'C':
        return scan::right;
    case 'D':
        return scan::left;
    case 'H':
        return scan::home;
    case 'F':
        return scan::end;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return static_cast<std::uint8_t>(scan::f1 + (c - 'P'));
    default:
        return 0;
    }
}

void unicode_key(char32_t cp, std::string& out) {
    if (auto b = unicode_to_cp437(cp)) out += static_cast<char>(*b);
}

} // namespace

void key_decoder::plain(std::uint8_t byte, std::string& out) {
    if (byte == 127 || byte == 8) {
        out += '\b';
    } else if (byte == 0) {
        return;
    } else if (byte < 0x80) {
        out += static_cast<char>(byte);
    } else if (!utf8_) {
        unicode_key(byte, out);
    }
}

void key_decoder::finish_csi(std::string& out) {
    // held_ is Esc, '[', parameters, final byte.
    std::string_view params(held_);
    params = params.substr(2, params.size() - 3);
    for (char c : params)
        if ((c < '0' || c > '9') && c != ';') return; // private or mouse reports: not keys
    auto final_byte = static_cast<std::uint8_t>(held_.back());
    std::uint8_t key = 0;
    if (final_byte == '~') {
        int n = 0;
        for (char c : params) {
            if (c == ';') break;
            n = n * 10 + (c - '0');
            if (n > 1000) return;
        }
        key = tilde_key(n);
    } else {
        // Modifiers ("Esc [ 1 ; 5 A" for Ctrl-Up) are ignored: the key is the same.
        key = letter_key(final_byte);
    }
    if (key) extended(key, out);
}

void key_decoder::finish_ss3(std::uint8_t final_byte, std::string& out) {
    if (std::uint8_t key = letter_key(final_byte)) {
        extended(key, out);
    } else if (final_byte == 'M') {
        out += '\r'; // Enter on the keypad
    } else if (final_byte >= 'p' && final_byte <= 'y') {
        out += static_cast<char>('0' + (final_byte - 'p'));
    } else if (final_byte >= 'j' && final_byte <= 'o') {
        out += "*+,-./"[final_byte - 'j'];
    }
}

void key_decoder::step(std::uint8_t byte, std::string& out) {
    if (held_.empty()) {
        if (byte == 27) {
            held_.assign(1, '\x1b');
        } else if (utf8_ && byte >= 0x80 && utf8::sequence_length(byte) > 1) {
            held_ = static_cast<char>(byte);
            utf8_needed_ = utf8::sequence_length(byte) - 1;
        } else {
            plain(byte, out);
        }
        return;
    }

    if (held_[0] != '\x1b') { // inside a UTF-8 character
        if ((byte & 0xC0) != 0x80) {
            held_.clear(); // broken character: dropped
            step(byte, out);
            return;
        }
        held_ += static_cast<char>(byte);
        if (--utf8_needed_ > 0) return;
        const utf8::decoded d = utf8::decode(held_);
        held_.clear();
        if (d.length) unicode_key(d.cp, out); // an overlong form or a surrogate is no key
        return;
    }

    if (held_.size() == 1) { // Esc and the byte after it
        if (byte == '[' || byte == 'O') {
            held_ += static_cast<char>(byte);
        } else if (byte == 27) {
            out += '\x1b'; // the first Esc was alone; the second may start a sequence
        } else {
            out += '\x1b';
            held_.clear();
            step(byte, out);
        }
        return;
    }

    if (held_[1] == 'O') {
        held_.clear();
        if (byte >= 0x40 && byte <= 0x7E) {
            finish_ss3(byte, out);
        } else {
            out += "\x1bO";
            step(byte, out);
        }
        return;
    }

    // "Esc [ [ A" to "Esc [ [ E": F1 to F5 of the Linux console.
    if (held_ == "\x1b[[") {
        held_.clear();
        if (byte >= 'A' && byte <= 'E')
            extended(static_cast<std::uint8_t>(scan::f1 + (byte - 'A')), out);
        return;
    }
    if (held_ == "\x1b[" && byte == '[') {
        held_ += '[';
        return;
    }
    if (byte >= 0x20 && byte <= 0x3F) {
        // No key is this long: the marker '?' makes the sequence drop when it ends.
        held_ += static_cast<char>(byte);
        if (held_.size() > 32) {
            held_.resize(2);
            held_ += '?';
        }
        return;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
        held_ += static_cast<char>(byte);
        finish_csi(out);
        held_.clear();
        return;
    }
    held_.clear(); // a control character breaks the sequence and counts for itself
    step(byte, out);
}

void key_decoder::feed(std::uint8_t byte, std::string& out) {
    if (typed_cooked_ > 0) {
        --typed_cooked_;
        if (byte == '\n') byte = '\r'; // the terminal turned the Enter key's CR into LF
    }
    step(byte, out);
}

void key_decoder::feed(std::string_view bytes, std::string& out) {
    for (char c : bytes) feed(static_cast<std::uint8_t>(c), out);
}

void key_decoder::time_out(std::string& out) {
    if (held_ == "\x1b") {
        out += '\x1b';
    } else if (held_ == "\x1b[" || held_ == "\x1bO") {
        out += held_;
    }
    held_.clear();
}

std::string decode_keys(std::string_view bytes, bool utf8) {
    key_decoder d(utf8);
    std::string out;
    d.feed(bytes, out);
    d.time_out(out);
    return out;
}

} // namespace dos
