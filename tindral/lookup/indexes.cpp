#include "tindral/lookup/indexes.h"

#include "tindral/data/load_stops.h"
#include "tindral/data/words.h"
#include "tindral/format/data_file.h"
#include "tindral/frame/conventions.h"

namespace tindral {

void get_in(program& p, index_kind kind) {
    // A random set is drawn from the word table, so it has no index to load.
    if (kind == index_kind::rand) {
        p.scr.write("get_in() called with \"rand\" as argument.  Terminating.");
        p.scr.line_break();
        cant_get_here(p);
    }
    if (const auto f = load_index(p.disk, p, kind, [&] { p.scr.write("."); })) stop_loading(p, *f);
}

void read_input_files(program& p) {
    go_to(p, p.conv.saved_pos);
    p.scr.clr_eol();
    p.scr.write("Reading input files: ");
    save_pos(p);
    p.words.data_file = p.loc.data_dir + format::data_name;
    // The progress line reaches the terminal as the files are read, at most once a frame:
    // reading a file is work, not a wait.
    p.scr.show_progress();
    load_words(p);
    for (index_kind k : {index_kind::asson, index_kind::rime, index_kind::suffix}) {
        p.scr.show_progress();
        get_in(p, k);
    }
    if (const auto f = check_loaded_set(p)) stop_loading(p, *f);
    p.loc.set_hold.release(); // the set is in memory: a rebuild may go on
}

} // namespace tindral
