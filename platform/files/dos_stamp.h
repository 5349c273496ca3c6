#pragma once
// File stamps: DOS's packed date and time, their fields, and a host time as a DOS stamp.
#include <cstdint>

namespace dos {

struct file_stamp {
    int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const file_stamp&) const = default;
};

struct packed_stamp {
    std::uint16_t date = 0x21; // 1980-01-01
    std::uint16_t time = 0;
};

file_stamp unpack_stamp(packed_stamp p);
// A host modification time (seconds since the epoch) as the DOS stamp of local time: seconds
// rounded down to even, clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
packed_stamp pack_time(std::int64_t unix_seconds);

} // namespace dos
