#include "platform/files/prefault.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace dos {

namespace {

#ifdef MADV_POPULATE_WRITE
std::uintptr_t page_size() {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

// The pages from the one holding from to the one holding the byte before to.
void populate(std::uintptr_t from, std::uintptr_t to) {
    const std::uintptr_t page = page_size();
    from &= ~(page - 1);
    to = (to + page - 1) & ~(page - 1);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the page bounds are computed as numbers.
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}
#endif

} // namespace

void prefault(void* block, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
    if (bytes == 0) return;
    const auto from = reinterpret_cast<std::uintptr_t>(block);
    populate(from, from + bytes);
#else
    (void)block;
    (void)bytes;
#endif
}

void prefault(std::initializer_list<memory_block> blocks) noexcept {
#ifdef MADV_POPULATE_WRITE
    std::uintptr_t low = UINTPTR_MAX, high = 0, sum = 0;
    for (const memory_block& b : blocks) {
        if (b.bytes == 0) continue;
        const auto from = reinterpret_cast<std::uintptr_t>(b.start);
        low = std::min(low, from);
        high = std::max(high, from + b.bytes);
        sum += b.bytes;
    }
    if (sum == 0) return;
    // Between the blocks there may be a page or two of other memory, whose contents stay.
    if (high - low <= sum + 2 * blocks.size() * page_size()) {
        populate(low, high);
        return;
    }
#endif
    for (const memory_block& b : blocks) prefault(b.start, b.bytes);
}

} // namespace dos
