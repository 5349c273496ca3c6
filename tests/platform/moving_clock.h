#pragma once
// A clock for the drive's listings that reads the real time plus an offset the test moves
// on: a directory's stamps age at once, without waiting for them to.
#include "platform/system/clock.h"

#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace test_support {

class moving_clock final : public dos::clock {
  public:
    std::uint64_t now_ns() override {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000'000 +
               static_cast<std::uint64_t>(t.tv_nsec) + offset_ns_;
    }
    // Past the margin of any file system's stamps, whole-second ones too.
    void let_stamps_settle() { offset_ns_ += 3'000'000'000; }
    // Gives a directory the test has just changed a modification time of its own, as a
    // change a tick after the last one would have: without a wait, two changes may fall in
    // one tick of the file system's clock and leave the same stamps.
    void mark_changed(const std::string& dir) {
        const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000 + ++changes_, 1}};
        ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), times, 0), 0) << dir;
    }

  private:
    std::uint64_t offset_ns_ = 0;
    long changes_ = 0;
};

} // namespace test_support
