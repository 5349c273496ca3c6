#include "tindral/lookup/find.h"

namespace tindral {

// Placeholders until the lookups are built.
void find_rime(program&) {}
void find_assonance(program&) {}
void find_suffix(program&) {}

} // namespace tindral
