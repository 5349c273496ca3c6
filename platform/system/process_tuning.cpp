#include "platform/system/process_tuning.h"

#include <cstdlib>
#include <malloc.h>

namespace dos {

void settle_time_zone() {
    if (std::getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 0);
}

void keep_freed_memory() {
    // Blocks below 32 MiB (the most the threshold takes) come from the heap, and the heap
    // is trimmed only when 128 MiB of its top is free.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

} // namespace dos
