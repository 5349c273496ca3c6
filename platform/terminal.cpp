#include "platform/terminal.h"

#include "platform/program_end.h"

#include <cstdio>

namespace dos {

// Placeholder until the curses backend is built.
std::unique_ptr<terminal> terminal::open(const screen&) {
    std::fputs("tindral: no terminal backend yet\n", stderr);
    end_program(1);
}

} // namespace dos
