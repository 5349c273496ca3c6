#pragma once
// The main sequence of tindral: start-up, reading the data, the menu loop and the farewell.
#include "tindral/frame/program.h"

namespace tindral {

// Runs the program to its end. After the farewell, or a quit answer at the start-up
// prompts, it returns the status, 0: the quits are the commonest ends, and a first throw in
// a static program costs a sort of its whole table of frames, more than the rest of the
// quit. Every other end (a stop or notice, the general error report) throws
// dos::program_exit with its status.
int run(program& p);

} // namespace tindral
