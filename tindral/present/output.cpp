#include "tindral/present/output.h"

namespace tindral {

// Placeholders until saving and printing are built.
void save_list(program&, int) {}
void print_list(program&, int) {}

} // namespace tindral
