/*
 * Turns a fault returned by the loaders into a message on the screen and the end of the program.
 * stop_loading picks the ending by the kind of fault; the two helpers clear row 8 from column 10
 * and write a one-line message there before the fatal stop.
 */
#include "tindral/data/load_stops.h"

#include "platform/terminal/program_end.h"
#include "tindral/data/freshness.h"
#include "tindral/format/data_file.h"
#include "tindral/frame/conventions.h"

#include <string>

namespace tindral {

namespace {

using kind = load_fault::kind;

[[noreturn]] void data_file_stop(program& p, std::string_view message) {
    p.scr.go_to(10, 8);
    p.scr.clr_eol();
    p.scr.write(message);
    p.scr.line_break();
    p.scr.go_to(10, 9);
    cant_get_here(p);
}

[[noreturn]] void index_stop(program& p, const std::string& name, std::string_view what) {
    p.scr.go_to(10, 8);
    p.scr.clr_eol();
    p.scr.write("Index file (" + name + ") " + std::string(what) + "  Terminating.");
    p.scr.line_break();
    cant_get_here(p);
}

} // namespace

void stop_loading(program& p, const load_fault& f) {
    const bool data = f.name == format::data_name;
    // The cases need no break: each call that ends one does not return, so control cannot run into
    // the next notice.
    switch (f.what) {
    case kind::not_found:
        // One kind serves both sorts of file, so the name decides which message is shown.
        if (data) data_file_stop(p, "Data file (KELVORA.DAT) not found.  Terminating.");
        index_stop(p, f.name, "not found.");
    case kind::too_many_words:
        data_file_stop(p, "Data file (KELVORA.DAT) holds more than " + std::to_string(max_words) +
                              " words.  Terminating.");
    case kind::does_not_match:
        index_stop(p, f.name, "does not match the data file.");
    case kind::damaged:
        p.scr.line_break();
        p.scr.write("Data File (KELVORA.DAT) damaged.  Terminating.");
        p.scr.line_break();
        dos::end_program(0);
    case kind::stale_index:
        need_index(p);
    case kind::bad_number:
    case kind::read_error:
        break;
    }
    // Only bad_number and read_error come here, reported by their DOS error and pc.
    dos::io_error(p.scr, f.dos_error, f.pc);
}

} // namespace tindral
