/*
 * Draws the title screen, then ends the program with status 0.
 */
#include "tindral/frame/main_program.h"

#include "platform/program_end.h"
#include "tindral/frame/conventions.h"

namespace tindral {

void run(program& p) {
    title_screen(p);
    dos::end_program(0);
}

} // namespace tindral
