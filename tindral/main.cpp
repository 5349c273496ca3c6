// tindral: browse a database of one-syllable words by assonance, rime and suffix.
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/spooler.h"
#include "platform/terminal.h"
#include "tindral/frame/main_program.h"

#include <new>

int main() {
    dos::screen scr;
    auto term = dos::terminal::open(scr);
    dos::drive disk("/");
    dos::system_clock clk;
    dos::spooler_printer prn;
    tindral::program prog(scr, *term, disk, clk, prn);
    int status = 0;
    try {
        try {
            tindral::run(prog);
        } catch (const std::bad_alloc&) {
            dos::memory_error(scr);
        }
    } catch (const dos::program_exit& e) {
        status = e.status;
    }
    term->draw();
    return status;
}
