#include "platform/dos_files.h"

#include <unistd.h>

namespace dos {

// Placeholder until the file layer is built.
drive::drive(std::string host_root) : root_(std::move(host_root)) {}

} // namespace dos
