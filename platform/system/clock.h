#pragma once
// The time of day, for seeding the random generator; a fixed clock for tests.
#include <cstdint>

namespace dos {

class clock {
  public:
    virtual ~clock() = default;
    // Nanoseconds since some fixed point, at the finest resolution there is.
    virtual std::uint64_t now_ns() = 0;
};

class system_clock final : public clock {
  public:
    std::uint64_t now_ns() override;
};

// Starts at a given time and advances by one nanosecond at every reading, so two seeds
// taken in one test differ, as two real ones do.
class fixed_clock final : public clock {
  public:
    explicit fixed_clock(std::uint64_t start = 1) : t_(start) {}
    std::uint64_t now_ns() override { return t_++; }

  private:
    std::uint64_t t_;
};

} // namespace dos
