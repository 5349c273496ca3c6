/*
 * Keeps the cells, the cursor and the colour in force, and changes them as a console would.
 * Written bytes go through put, which moves the cursor and scrolls but leaves version_ alone; its
 * public callers raise that once for a whole string. A view, when set, is told to draw by show and
 * show_progress.
 */
#include "platform/terminal/screen.h"

#include "platform/text/cp437.h"

#include <algorithm>
#include <cstdio>

namespace dos {

screen::screen() {
    cells_.fill(cell{' ', attr_});
}

void screen::go_to(int x, int y) {
    if (x < 1 || x > screen_width || y < 1 || y > screen_height) return;
    x_ = x;
    y_ = y;
    ++version_;
}

void screen::clr_eol() {
    for (int x = x_; x <= screen_width; ++x) cells_[index(x, y_)] = cell{' ', attr_};
    ++version_;
}

void screen::clr_scr() {
    cells_.fill(cell{' ', attr_});
    x_ = 1;
    y_ = 1;
    ++version_;
}

void screen::scroll_up() {
    // Rows 2 to 25 are copied over rows 1 to 24, front to back, so no cell is overwritten before
    // it is read. The cursor stays where it is.
    std::copy(cells_.begin() + screen_width, cells_.end(), cells_.begin());
    std::fill(cells_.end() - screen_width, cells_.end(), cell{' ', attr_});
}

void screen::put(std::uint8_t ch) {
    switch (ch) {
    case 8:
        if (x_ > 1) --x_;
        return;
    case 13:
        x_ = 1;
        return;
    case 10:
        if (y_ < screen_height)
            ++y_;
        else
            scroll_up();
        return;
    case 7: // the bell makes no mark
        return;
    default:
        break;
    }
    cells_[index(x_, y_)] = cell{ch, attr_};
    // The wrap comes at once, so x_ never rests at 81, and a character put in column 80 of row 25
    // scrolls the screen.
    if (++x_ > screen_width) {
        x_ = 1;
        if (y_ < screen_height)
            ++y_;
        else
            scroll_up();
    }
}

void screen::write(std::string_view bytes) {
    for (char c : bytes) put(static_cast<std::uint8_t>(c));
    ++version_;
}

void screen::write(char c) {
    put(static_cast<std::uint8_t>(c));
    ++version_;
}

void screen::write_int(long value, int width) {
    std::string digits = std::to_string(value);
    // The sign counts as a column: -42 in width 5 gets two blanks before it. A number wider than
    // the field is written whole.
    if (width > 0 && static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    write(digits);
}

void screen::show() {
    if (!view_) return;
    if (pace_) {
        last_show_ns_ = pace_->now_ns();
        shown_once_ = true;
    }
    view_->show();
}

void screen::show_progress() {
    if (!view_) return;
    // Steps put off do not move last_show_ns_, so a steady run of them still shows one each time a
    // frame has passed.
    if (pace_ && shown_once_ && pace_->now_ns() - last_show_ns_ < show_frame_ns) return;
    show();
}

std::string screen::row(int y) const {
    std::string out;
    out.reserve(screen_width);
    for (int x = 1; x <= screen_width; ++x) out += static_cast<char>(cells_[index(x, y)].ch);
    return out;
}

std::string screen::row_utf8(int y) const {
    std::string bytes = row(y);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
    bytes.erase(bytes.find_last_not_of(' ') + 1);
    return cp437_to_utf8(bytes);
}

std::string screen::text() const {
    std::string out;
    out.reserve(screen_height * (screen_width + 1));
    for (int y = 1; y <= screen_height; ++y) {
        out += cp437_to_utf8(row(y));
        out += '\n';
    }
    return out;
}

std::string screen::colour_runs(int y) const {
    std::string out;
    int x = 1;
    while (x <= screen_width) {
        std::uint8_t a = cells_[index(x, y)].attr;
        int n = 0;
        while (x <= screen_width && cells_[index(x, y)].attr == a) ++x, ++n;
        char run[16];
        std::snprintf(run, sizeof run, "%s%02X*%d", out.empty() ? "" : " ", a, n);
        out += run;
    }
    return out;
}

} // namespace dos
