// tindral: browse a database of one-syllable words by assonance, rime and suffix.
#include "platform/clock.h"
#include "platform/drive.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/spooler.h"
#include "platform/terminal.h"
#include "tindral/frame/code_positions.h"
#include "tindral/menu/menu.h"

#include <memory>
#include <new>

int main() {
    dos::screen scr;
    std::unique_ptr<dos::terminal> term;
    int status = 0;
    try {
        term = dos::terminal::open(scr);
        dos::drive disk("/");
        dos::system_clock clk;
        dos::spooler_printer prn;
        tindral::program prog(scr, *term, disk, clk, prn);
        try {
            tindral::run(prog);
        } catch (const std::bad_alloc&) {
            dos::memory_error(scr, tindral::pc::memory);
        }
    } catch (const dos::program_exit& e) {
        status = e.status;
    } catch (...) {
        term.reset(); // the terminal is restored before the fault is reported
        throw;
    }
    // Closing the terminal restores it and leaves the last screen visible.
    return status;
}
