#pragma once
// How many processors this process may run on.

namespace dos {

// The processors of the process's affinity mask (what `nproc` says); 0 when unknown.
unsigned processors_available();

} // namespace dos
