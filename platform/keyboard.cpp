/*
 * Queues scripted keys as single characters and hands them out in the order they were added.
 */
#include "platform/keyboard.h"

#include "platform/program_end.h"

namespace dos {

scripted_keyboard& scripted_keyboard::type(std::string_view chars) {
    queue_.insert(queue_.end(), chars.begin(), chars.end());
    return *this;
}

// One extended key takes two reads: 27 first, then the scan code.
scripted_keyboard& scripted_keyboard::extended(std::uint8_t scan_code) {
    queue_.push_back(27);
    queue_.push_back(static_cast<char>(scan_code));
    return *this;
}

char scripted_keyboard::read_key() {
    // An exhausted script ends the program with status 1, since no further key can arrive.
    if (queue_.empty()) end_program(1);
    char c = queue_.front();
    queue_.pop_front();
    return c;
}

} // namespace dos
