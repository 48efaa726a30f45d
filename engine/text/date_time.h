#pragma once
// A moment as the player's locale writes a date and time: the short date,
// then the time with seconds ("12/24/26, 10:04:48 AM" in en_US,
// "2026/12/24 上午10:04:48" in zh_TW), in the local time zone.
#include <chrono>
#include <cstdint>
#include <string>

namespace engine::text {

// In the display locale (DisplayLocaleName).
std::string FormatLocalDateTime(std::chrono::system_clock::time_point when);
// In a named ICU locale.
std::string FormatLocalDateTime(std::chrono::system_clock::time_point when, const std::string& locale);
// A local wall-clock time already in date-time ticks (engine::LocalClock), as
// it reads: no time zone is applied. In the display locale, or a named one.
std::string FormatDateTimeTicks(std::int64_t local_ticks);
std::string FormatDateTimeTicks(std::int64_t local_ticks, const std::string& locale);

}  // namespace engine::text
