#include "platform/terminal/line_input.h"

#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"

#include <algorithm>

namespace dos {

namespace {

void rub_out(screen& s, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) s.write("\b \b");
}

} // namespace

std::string read_line(screen& s, keyboard& k, std::size_t max_chars) {
    max_chars = std::min(max_chars, max_line);
    std::string line;
    for (;;) {
        char c = k.read_key();
        switch (c) {
        case '\r':
            s.line_break();
            return line;
        case '\b':
        case 127:
            if (!line.empty()) {
                line.pop_back();
                rub_out(s, 1);
            }
            break;
        case 27:
            // An extended key arrives as Esc and its scan code at once; both are ignored.
            // A lone Esc clears the line.
            if (k.key_pressed()) {
                k.read_key();
            } else {
                rub_out(s, line.size());
                line.clear();
            }
            break;
        case '\n':
            break;
        default:
            if (line.size() < max_chars) {
                line += c;
                s.write(c);
            }
            break;
        }
    }
}

} // namespace dos
