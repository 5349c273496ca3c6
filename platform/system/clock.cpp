/*
 * Reads the standard library's high-resolution clock and gives the time since its epoch as
 * unsigned nanoseconds.
 */
#include "platform/system/clock.h"

#include <chrono>

namespace dos {

std::uint64_t system_clock::now_ns() {
    auto t = std::chrono::high_resolution_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(t).count());
}

} // namespace dos
