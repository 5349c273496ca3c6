/*
 * Finishes the heading row after a search, with a count or a notice, and leaves saved_pos where
 * the dialogue goes on.
 */
#include "tindral/lookup/occurs.h"

#include "platform/text/text_case.h"
#include "tindral/frame/conventions.h"
#include "tindral/present/count_text.h"

namespace tindral {

char occurs_report(program& p, int n) {
    p.scr.write(" occurs " + times_text(n) + " in the data.");
    const std::string object = n == 1 ? "it" : "the list";
    p.scr.go_to(16, 10);
    // Saved before the question is written, so that after an 'N' ask_random writes over it.
    save_pos(p);
    p.scr.clr_eol();
    p.scr.write("Do you want to see " + object + "? [Y]/N");
    const char key = p.kbd.read_key();
    p.scr.write(key);
    return dos::upper_case(key);
}

void not_found_notice(program& p) {
    p.scr.write(" does not occur in the data.");
    p.scr.line_break();
    p.scr.clr_eol();
    p.scr.line_break();
    p.scr.clr_eol();
    p.scr.write("               -----> Press any key to continue ");
    p.key_char = p.kbd.read_key();
    p.scr.write('\r');
    save_pos(p);
    p.scr.clr_eol();
    // The prompt is two rows below the heading: from row 10, saved_pos goes back to row 8.
    p.conv.saved_pos.y = static_cast<std::int16_t>(p.conv.saved_pos.y - 2);
    go_to(p, p.conv.saved_pos);
    p.scr.clr_eol();
}

} // namespace tindral
