#pragma once
// Several files replaced as one: all of them or none.
#include "platform/files/output_file.h"

#include <cstddef>

namespace dos {

// Commits files that were written in full: each is stamped, synced and closed under its
// temporary name first; then, with every signal held back until the last rename is done,
// each is renamed over its final file, the old one kept under a temporary name meanwhile.
// If any step fails, the files already renamed are put back as they were, every temporary
// file is removed, and the error of the failed step is returned: no final file changed.
// Only a crash or SIGKILL during the renames can leave part of the set in place.
int commit_all(output_file* const* files, std::size_t count);

} // namespace dos
