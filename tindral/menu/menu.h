#pragma once
// The main sequence of tindral: start-up, reading the data, the menu loop and the farewell.
#include "tindral/frame/program.h"

namespace tindral {

// Runs the program to its end; every end throws dos::program_exit with the status.
[[noreturn]] void run(program& p);

} // namespace tindral
