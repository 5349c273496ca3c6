#pragma once
// Saving a result list to a text file and printing it.
#include "tindral/frame/program.h"

namespace tindral {

void save_list(program& p, int n);
void print_list(program& p, int n);

} // namespace tindral
