/*
 * Widens the block to whole pages, because madvise needs a page-aligned start, and ignores the
 * result of the call.
 */
#include "platform/prefault.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace dos {

void prefault(void* block, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
    if (bytes == 0) return;
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(block) & ~(page - 1);
    // With 4096-byte pages, 100 bytes from address 4090 give the range 0 to 8192.
    const auto to = (reinterpret_cast<std::uintptr_t>(block) + bytes + page - 1) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace dos
