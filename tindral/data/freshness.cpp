/*
 * Runs the staleness checks on the program's own disk and location, and answers a stale index with
 * a notice and the end of the program.
 */
#include "tindral/data/freshness.h"

#include "platform/terminal/program_end.h"
#include "tindral/frame/conventions.h"
#include "tindral/words/settings.h"

namespace tindral {

bool is_stale(program& p, std::string_view name) {
    return is_stale(p.disk, p.loc, name);
}

void need_index(program& p) {
    p.scr.line_break();
    p.scr.write("  ");
    // Both texts are padded to 72 characters so that the highlighted bars line up.
    highlight(p, "  Index Files need updating.  You must run INDEX.COM to recreate them.  ");
    p.scr.line_break();
    p.scr.write("  ");
    highlight(p, "      Then you can run this program again with the updated indices.     ");
    p.scr.line_break();
    p.scr.line_break();
    dos::end_program(0);
}

void check_indexes(program& p) {
    if (stale_index(p.disk, p.loc)) need_index(p);
}

} // namespace tindral
