#pragma once
// The real terminal: draws a screen model with curses and is the keyboard. The only code
// that includes curses.
#include "platform/keyboard.h"

#include <memory>

namespace dos {

class screen;

class terminal : public keyboard {
  public:
    // Takes over the terminal. When standard input or output is not a terminal, prints one
    // line on stderr and ends the program with status 1.
    static std::unique_ptr<terminal> open(const screen& s);
    // Restores the terminal (modes, colours, cursor), leaving the last screen visible.
    ~terminal() override = default;
    // Draws what changed on the screen model.
    virtual void draw() = 0;
};

} // namespace dos
