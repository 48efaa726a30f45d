#include "engine/time/local_clock.h"

#include <chrono>
#include <ctime>

namespace engine {

std::int64_t LocalClock::NowTicks() { return fixed_ ? *fixed_ : SystemNowTicks(); }

std::int64_t LocalClock::SystemNowTicks() {
  const auto now = std::chrono::system_clock::now();
  const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_gmtoff: the local zone's offset from UTC at that moment, summer time included.
  return kUnixEpochTicks + since_epoch / 100 + static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

}  // namespace engine
