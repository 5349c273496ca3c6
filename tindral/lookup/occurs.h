#pragma once
// The occurrence report of a found key and the notice of a key that does not occur.
#include "tindral/frame/program.h"

#include <string>

namespace tindral {

// "once", "twice", else n in decimal and " times".
std::string times_text(int n);

} // namespace tindral
