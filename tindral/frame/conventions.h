#pragma once
// Screen conventions of every dialogue: the normal and highlight colours, the one saved
// cursor position, the title block and the fatal stop.
#include "tindral/frame/program.h"

#include <string>
#include <string_view>

namespace tindral {

// Normal colours are cyan on blue, highlighted text blue on cyan.
inline constexpr int normal_text = dos::cyan, normal_background = dos::blue;

// Writes text (cut to 80 characters) in the highlight colours and sets the normal colours.
void highlight(program& p, std::string_view text);
void save_pos(program& p);
void go_to(program& p, screen_pos pos);
// Clears the screen in the normal colours and draws the title block on rows 1 to 4; the
// cursor is left at column 1 of row 5.
void title_screen(program& p);
// The four 66-character fields of the title block.
std::string title_line(int line);
// Clears rows from..to: the cursor at column 1 of each, clear to the end of the row.
void clear_rows(program& p, int from, int to);

// The fatal stop: the caller has written its message ending in "Terminating." and a line
// break; this writes the highlighted " Can't get here from there! " and ends with status 0.
[[noreturn]] void cant_get_here(program& p);

} // namespace tindral
