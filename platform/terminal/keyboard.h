#pragma once
// The DOS keyboard: one key at a time, without echo. A key without a character arrives as
// two characters, 27 and then its PC scan code; the second waits in the queue.
#include <cstdint>
#include <deque>
#include <string_view>

namespace dos {

namespace scan {
inline constexpr std::uint8_t f1 = 59, f10 = 68, home = 71, up = 72, pgup = 73, left = 75,
                              right = 77, end = 79, down = 80, pgdn = 81, insert = 82, del = 83;
}

class keyboard {
  public:
    virtual ~keyboard() = default;
    // Waits for the next character. When the keyboard is gone (end of input, hang-up) the
    // program ends with status 1 (throws program_exit).
    virtual char read_key() = 0;
    // True when a character is waiting, without waiting for one.
    virtual bool key_pressed() = 0;
};

// Keys given in advance, for tests. Running out of keys ends the program with status 1,
// as a terminal that goes away does, so a dialogue that waits for more never hangs a test.
class scripted_keyboard final : public keyboard {
  public:
    scripted_keyboard() = default;
    explicit scripted_keyboard(std::string_view chars) { type(chars); }
    // Characters as typed; "\r" is Enter, "\x1b" a lone Esc, "\b" Backspace. After a lone
    // Esc no key is waiting (key_pressed is false) until it has been read, as after a real
    // Esc key, so the next character is not taken for a scan code.
    scripted_keyboard& type(std::string_view chars);
    // A key without a character: 27, then the scan code.
    scripted_keyboard& extended(std::uint8_t scan_code);
    // Characters not yet read.
    std::size_t pending() const;

    char read_key() override;
    bool key_pressed() override { return !queue_.empty() && queue_.front() != pause; }

  private:
    static constexpr int pause = -1; // a moment without a key waiting
    std::deque<int> queue_;
};

} // namespace dos
