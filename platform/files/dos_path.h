#pragma once
// DOS paths taken apart, before any host directory is looked at.
#include "platform/text/dos_errors.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// A DOS path taken apart, before any host directory is looked at: whether it starts at the
// root, how many ".." go above its start (they stop at the root), and its components with
// "." and inner ".." applied. The path ends at a NUL, as DOS paths do. Fails with
// path_not_found for a drive other than C:.
struct dos_path {
    bool absolute = false;
    std::size_t ups = 0;
    std::vector<std::string> components;
};
int parse_dos_path(std::string_view text, dos_path& out);

} // namespace dos
