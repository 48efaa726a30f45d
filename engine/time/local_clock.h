#pragma once
// The wall clock in local time, as date-time ticks: units of 100 ns counted
// from midnight of 1 January of year 1 (the proleptic Gregorian calendar),
// the form the player record stores its time stamps in. The program reads
// the system clock; a test can fix the clock and move it, backwards too.
#include <cstdint>
#include <limits>
#include <optional>

namespace engine {

class LocalClock {
 public:
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  // Ticks from 0001-01-01 to 1970-01-01.
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  // `to` - `from`, and `at` + `ticks`, held at the ends of the range instead of
  // overflowing: a stored time stamp can hold any value at all.
  static constexpr std::int64_t Between(std::int64_t from, std::int64_t to) {
    std::int64_t d = 0;
    if (__builtin_sub_overflow(to, from, &d)) return to > from ? kMaxTicks : kMinTicks;
    return d;
  }
  static constexpr std::int64_t Plus(std::int64_t at, std::int64_t ticks) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(at, ticks, &sum)) return ticks > 0 ? kMaxTicks : kMinTicks;
    return sum;
  }
  static constexpr std::int64_t kMaxTicks = std::numeric_limits<std::int64_t>::max();
  static constexpr std::int64_t kMinTicks = std::numeric_limits<std::int64_t>::min();

  // Now, in local time: the fixed value when one is set, else the system's.
  static std::int64_t NowTicks();
  // The system's local time, whatever is fixed.
  static std::int64_t SystemNowTicks();

  // Fixes the clock at `ticks` until Release (tests).
  static void Fix(std::int64_t ticks) { fixed_ = ticks; }
  static void Advance(std::int64_t ticks) {
    if (fixed_) *fixed_ += ticks;
  }
  static void Release() { fixed_.reset(); }
  static bool fixed() { return fixed_.has_value(); }

 private:
  static inline std::optional<std::int64_t> fixed_;
};

}  // namespace engine
