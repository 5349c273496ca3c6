#include "tindral/menu/menu.h"

#include "platform/terminal/program_end.h"
#include "platform/text/text_case.h"
#include "tindral/data/location.h"
#include "tindral/frame/conventions.h"
#include "tindral/lookup/find.h"
#include "tindral/lookup/indexes.h"

namespace tindral {

namespace {

// One menu answer: shows the menu line, reads one key and runs what it selects.
void menu(program& p) {
    if (!p.conv.title_shown) title_screen(p);
    clear_rows(p, 5, 10);
    p.scr.go_to(18, 6);
    p.scr.write("Assonances, Rimes, Suffixes, [Q]uit? ");
    p.key_char = p.kbd.read_key();
    p.scr.write(dos::upper_case(p.key_char));
    // key_char keeps its case, so both letters are listed. Enter takes the bracketed default and
    // quits; an unknown key just brings the menu up again.
    switch (p.key_char) {
    case 'R':
    case 'r':
        find_rime(p);
        break;
    case 'A':
    case 'a':
        find_assonance(p);
        break;
    case 'S':
    case 's':
        find_suffix(p);
        break;
    case 'Q':
    case 'q':
    case '\r':
        p.quit = true;
        break;
    default:
        break;
    }
    if (!p.conv.title_shown) title_screen(p);
}

} // namespace

int run(program& p) {
    if (!start_up(p)) return 0; // a quit answer at the location prompts

    read_input_files(p);
    while (!p.quit) menu(p);
    p.scr.go_to(13, 6);
    p.scr.clr_eol();
    p.scr.write("                  Thank you.");
    p.scr.line_break();
    return 0;
}

} // namespace tindral
