#pragma once
// The DOS text screen as a model: 80x25 cells of a code page 437 byte and a colour attribute,
// a cursor, and console-style writing. The terminal backend draws it; tests read it.
#include "platform/system/clock.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

inline constexpr int screen_width = 80;
inline constexpr int screen_height = 25;

// Colours of the 16-colour text palette.
enum colour : std::uint8_t {
    black = 0,
    blue = 1,
    green = 2,
    cyan = 3,
    red = 4,
    magenta = 5,
    brown = 6,
    light_grey = 7,
    dark_grey = 8,
    light_blue = 9,
    light_green = 10,
    light_cyan = 11,
    light_red = 12,
    light_magenta = 13,
    yellow = 14,
    white = 15
};

struct cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = light_grey; // background << 4 | text colour
    std::uint8_t text() const { return attr & 0x0f; }
    std::uint8_t background() const { return attr >> 4; }
    bool operator==(const cell&) const = default;
};

// What shows the screen model to the user: the terminal.
class screen_view {
  public:
    virtual ~screen_view() = default;
    // Brings what the user sees up to date with the model, without waiting.
    virtual void show() = 0;
};

class screen {
  public:
    screen();

    // Positions are 1-based, column first. A position off the screen is ignored.
    void go_to(int x, int y);
    int where_x() const { return x_; }
    int where_y() const { return y_; }

    void text_color(int colour) {
        attr_ = static_cast<std::uint8_t>((attr_ & 0xf0) | (colour & 0x0f));
    }
    void text_background(int colour) {
        attr_ = static_cast<std::uint8_t>((attr_ & 0x0f) | ((colour & 0x0f) << 4));
    }
    std::uint8_t attribute() const { return attr_; }

    // Clearing fills with blanks in the background colour in force.
    void clr_eol();
    void clr_scr(); // cursor to 1,1

    // Console-style writing: 8 moves left without erasing (stops at column 1), 13 goes to
    // column 1, 10 goes down a row and scrolls on row 25; writing in column 80 wraps.
    void write(std::string_view bytes);
    void write(char c);
    // Width 0: as many columns as the digits and sign need; else right-aligned in width.
    void write_int(long value, int width = 0);
    void line_break() { write("\r\n"); }

    cell at(int x, int y) const { return cells_[index(x, y)]; }
    // The 80 bytes of a row, code page 437.
    std::string row(int y) const;
    // The row as UTF-8, trailing blanks removed.
    std::string row_utf8(int y) const;
    // The whole screen as UTF-8: 25 lines of 80 characters, blanks kept, each ending in a
    // line feed, so a test can compare it with a literal that looks like the screen (box
    // lines as box characters).
    std::string text() const;
    // The row's attributes as runs, each the attribute in two hexadecimal digits (background,
    // text) and its length: "13*5 31*66 13*9" is five cells of cyan on blue, 66 of blue on
    // cyan and nine of cyan on blue. Made for comparing with literals in tests.
    std::string colour_runs(int y) const;
    // Counts every change; the backend redraws when it moves.
    std::uint64_t version() const { return version_; }

    // Brings the user's view up to date at once. Called before the program waits for
    // something other than a key (a printer, a file being written or synced): the user sees
    // what it waits on for as long as it waits. The terminal draws by itself only when it
    // waits for a key. Without a view (in tests) nothing happens.
    void show();
    // The same for a step of progress that more work follows before any wait (a dot a file
    // read at the start): put off to the next show or key wait when the view was brought up
    // to date less than a frame (show_frame_ns by the pace clock) before, since a paint of a
    // few bytes costs more than reading a file. Without a pace clock every step is shown.
    void show_progress();
    static constexpr std::uint64_t show_frame_ns = 20'000'000;
    // The view, and the clock that paces progress shows (none: they are never put off).
    void set_view(screen_view* view, clock* pace = nullptr) {
        view_ = view;
        pace_ = pace;
        shown_once_ = false;
    }

  private:
    static int index(int x, int y) { return (y - 1) * screen_width + (x - 1); }
    void put(std::uint8_t ch);
    void scroll_up();

    std::array<cell, screen_width * screen_height> cells_{};
    int x_ = 1;
    int y_ = 1;
    std::uint8_t attr_ = light_grey;
    std::uint64_t version_ = 0;
    screen_view* view_ = nullptr;
    clock* pace_ = nullptr;
    bool shown_once_ = false;
    std::uint64_t last_show_ns_ = 0;
};

} // namespace dos
