/*
 * Shows the loading of the word list at one screen position, where the total finally replaces the
 * running count.
 */
#include "tindral/data/words.h"

#include "tindral/data/load_stops.h"
#include "tindral/frame/conventions.h"
#include "tindral/words/load.h"

namespace tindral {

void load_words(program& p) {
    const auto progress = [&](int n) {
        go_to(p, p.conv.saved_pos);
        p.scr.write("Word #");
        p.scr.write_int(n);
    };
    if (const auto f = load_words(p.disk, p, progress)) stop_loading(p, *f);
    go_to(p, p.conv.saved_pos);
    // The progress text can be longer than the total.
    p.scr.clr_eol();
    p.scr.write_int(p.words.word_count);
    p.scr.write(" Words");
    p.scr.write(".");
}

} // namespace tindral
