#pragma once
// The three key lookups of the menu: each runs its whole dialogue and returns to the menu
// when the user enters an empty key.
#include "tindral/frame/program.h"

namespace tindral {

void find_rime(program& p);
void find_assonance(program& p);
void find_suffix(program& p);

} // namespace tindral
