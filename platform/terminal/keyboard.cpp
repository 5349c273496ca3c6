/*
 * Plays back keys from one queue of ints, which type and extended fill at the back and read_key
 * empties from the front, dropping the pauses it meets there.
 */
#include "platform/terminal/keyboard.h"

#include "platform/terminal/program_end.h"

namespace dos {

scripted_keyboard& scripted_keyboard::type(std::string_view chars) {
    for (char c : chars) {
        // Widened through unsigned char, so that byte 0xFF is queued as 255 and not as -1, which
        // is pause.
        queue_.push_back(static_cast<unsigned char>(c));
        if (c == 27) queue_.push_back(pause);
    }
    return *this;
}

scripted_keyboard& scripted_keyboard::extended(std::uint8_t scan_code) {
    queue_.push_back(27);
    queue_.push_back(scan_code);
    return *this;
}

std::size_t scripted_keyboard::pending() const {
    std::size_t n = 0;
    for (int c : queue_) n += c != pause;
    return n;
}

char scripted_keyboard::read_key() {
    while (!queue_.empty() && queue_.front() == pause) queue_.pop_front();
    if (queue_.empty()) end_program(1);
    int c = queue_.front();
    queue_.pop_front();
    return static_cast<char>(c);
}

} // namespace dos
