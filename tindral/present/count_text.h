#pragma once
// How often a key occurs, in words, as the occurrence report and the printed header say it.
#include <string>

namespace tindral {

// "once", "twice", else n in decimal and " times".
std::string times_text(int n);

} // namespace tindral
