#pragma once
// Where the running program lies, for the files installed beside it.
#include <string>
#include <string_view>

namespace dos {

// The host path of relative, taken from the folder of the running program's own file
// ("../share/x" beside "PREFIX/bin"), when something of that path exists; else empty.
std::string beside_program(std::string_view relative);

} // namespace dos
