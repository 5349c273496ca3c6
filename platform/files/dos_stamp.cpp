/*
 * Converts between calendar fields and two packed 16-bit words, with the year counted from 1980
 * and seconds halved to fit five bits.
 */
#include "platform/files/dos_stamp.h"

#include <algorithm>
#include <ctime>

namespace dos {

file_stamp unpack_stamp(packed_stamp p) {
    file_stamp s;
    s.year = 1980 + (p.date >> 9);
    s.month = (p.date >> 5) & 15;
    s.day = p.date & 31;
    s.hour = p.time >> 11;
    s.minute = (p.time >> 5) & 63;
    s.second = (p.time & 31) * 2;
    return s;
}

packed_stamp pack_time(std::int64_t unix_seconds) {
    constexpr packed_stamp earliest{0x21, 0};
    constexpr packed_stamp latest{(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29};
    const std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm lt{};
    // This fails when the year does not fit tm_year, so the sign tells which end to clamp to.
    if (!localtime_r(&t, &lt)) return unix_seconds < 0 ? earliest : latest;
    const long year = lt.tm_year + 1900L;
    if (year < 1980) return earliest;
    if (year > 2107) return latest;
    // A 60 would be stored as 30 and unpack as second 60.
    const int second = std::min(lt.tm_sec, 59); // a leap second stays in its minute
    packed_stamp p;
    // 2024-03-15 gives 44 << 9 | 3 << 5 | 15, which is 0x586F.
    p.date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday);
    p.time = static_cast<std::uint16_t>((lt.tm_hour << 11) | (lt.tm_min << 5) | (second / 2));
    return p;
}

} // namespace dos
