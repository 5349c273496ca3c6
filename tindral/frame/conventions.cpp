/*
 * Draws the screen parts that the dialogues share, through p.scr. A highlighted write ends by
 * setting the normal colours again, and p.conv holds a single saved position, so a later save
 * replaces the earlier one.
 */
#include "tindral/frame/conventions.h"

#include "platform/terminal/program_end.h"

namespace tindral {

void highlight(program& p, std::string_view text) {
    p.scr.text_background(dos::cyan);
    p.scr.text_color(dos::blue);
    p.scr.write(text.substr(0, 80));
    p.scr.text_background(normal_background);
    p.scr.text_color(normal_text);
}

void save_pos(program& p) {
    p.conv.saved_pos = {static_cast<std::int16_t>(p.scr.where_x()),
                        static_cast<std::int16_t>(p.scr.where_y())};
}

void go_to(program& p, screen_pos pos) {
    p.scr.go_to(pos.x, pos.y);
}

std::string title_line(int line) {
    switch (line) {
    case 1:
        return std::string(14, ' ') + "Tindral Word DataBase  *  Version 8.0" +
               std::string(15, ' ');
    case 2:
        return "         A browser of one-syllable words by their sounds          ";
    case 3:
        return " Pick Assonances, Rimes or Suffixes and type a key, such as eel,  ";
    case 4:
        return "  to see its words, and random sets of the same size to compare   ";
    default:
        return std::string(66, ' ');
    }
}

void title_screen(program& p) {
    p.conv.title_shown = true;
    p.scr.text_background(normal_background);
    p.scr.text_color(normal_text);
    p.scr.clr_scr();
    for (int line = 1; line <= 4; ++line) {
        // Five blanks and 66 characters end at column 71 of 80, so nothing wraps and each line
        // takes one row.
        p.scr.write("     ");
        highlight(p, title_line(line));
        p.scr.line_break();
    }
}

void clear_rows(program& p, int from, int to) {
    for (int y = from; y <= to; ++y) {
        p.scr.go_to(1, y);
        p.scr.clr_eol();
    }
}

void cant_get_here(program& p) {
    highlight(p, " Can't get here from there! ");
    dos::end_program(0);
}

} // namespace tindral
