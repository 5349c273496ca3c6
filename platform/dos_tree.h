#pragma once
// The folders below a directory, for a walk of a whole tree.
#include "platform/drive.h"

#include <string>
#include <vector>

namespace dos {

struct subdir {
    std::string dos;  // its DOS name
    std::string host; // its host name
};

// The directories in a host directory, in byte order of their DOS names, hidden ones
// included. A symbolic link to a directory is left out, so that a walk can never enter a
// loop. A DOS error number (0 on success): the directory's listing could not be read.
int list_subdirs(const drive& disk, const std::string& host_dir, std::vector<subdir>& out);

} // namespace dos
