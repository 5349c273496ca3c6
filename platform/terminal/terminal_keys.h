#pragma once
// Turns the bytes a terminal sends for keys into DOS keys. Pure: the caller feeds the bytes
// as they arrive and says when the short wait for the rest of an escape sequence is over.
//
// What comes out: printable characters as code page 437 bytes (UTF-8 decoded; a character
// code page 437 lacks is dropped), Enter 13, Backspace 8 (from DEL or BS), a lone Esc 27, and
// a key without a character as 27 followed by its PC scan code (Up gives 27 72). Sequences
// the decoder does not know are dropped whole.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// How long a lone Esc waits for the rest of an escape sequence.
inline constexpr std::chrono::milliseconds escape_wait{25};

class key_decoder {
  public:
    // utf8: the terminal sends UTF-8; otherwise bytes above 127 are taken as Latin-1.
    explicit key_decoder(bool utf8 = true) : utf8_(utf8) {}

    // Feeds one byte; the keys it completes are appended to out.
    void feed(std::uint8_t byte, std::string& out);
    void feed(std::string_view bytes, std::string& out);
    // The next count bytes were typed before the terminal was set to send keys as they
    // are, while it turned the CR of Enter into LF: a line feed among them is Enter. (Later
    // a line feed is Ctrl-Enter or Ctrl-J, and stays a line feed.)
    void typed_cooked(std::size_t count) { typed_cooked_ = count; }
    // True while bytes are held that may be the start of a longer sequence.
    bool holding() const { return !held_.empty(); }
    // The wait for more bytes is over: what is held is decided now (a lone Esc is the Esc
    // key, Esc and one character are those two keys, an unfinished sequence is dropped).
    void time_out(std::string& out);

  private:
    void finish_csi(std::string& out);
    void finish_ss3(std::uint8_t final_byte, std::string& out);
    void plain(std::uint8_t byte, std::string& out);
    void step(std::uint8_t byte, std::string& out);

    bool utf8_;
    std::string held_;    // the bytes of an unfinished escape sequence or UTF-8 character
    int utf8_needed_ = 0; // continuation bytes still to come
    std::size_t typed_cooked_ = 0;
};

// All bytes at once, then the wait is over: what a terminal's burst of bytes means.
std::string decode_keys(std::string_view bytes, bool utf8 = true);

} // namespace dos
