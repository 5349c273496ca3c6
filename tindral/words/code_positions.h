#pragma once
// Code positions of the general error report: each names the operation that failed, so the
// report tells what went wrong. Users look these numbers up, so a value never changes.
#include <cstdint>

namespace tindral::pc {

inline constexpr std::uint16_t settings_read = 0x0210, settings_write = 0x0220,
                               settings_close = 0x0230, data_read = 0x0310, data_close = 0x0320,
                               index_read = 0x0410, index_number = 0x0420, index_close = 0x0430,
                               list_create = 0x0510, list_write = 0x0520, list_close = 0x0530,
                               memory = 0x0600;

} // namespace tindral::pc
