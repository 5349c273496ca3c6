#pragma once
// What tindral shows when loading stops: the notice of a fault that the loaders returned,
// on the screen as the program has always shown it, and the end of the program.
#include "tindral/frame/program.h"
#include "tindral/words/fault.h"

namespace tindral {

// The fault of a data or index file: the fatal stop of a missing or unfitting file, the
// notice of a damaged data file, the notice to rebuild stale indexes, or the general error
// report of a read error.
[[noreturn]] void stop_loading(program& p, const load_fault& f);

} // namespace tindral
