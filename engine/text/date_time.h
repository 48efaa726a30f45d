#pragma once
// A moment as the player's locale writes a date and time: the short date,
// then the time with seconds ("12/24/26, 10:04:48 AM" in en_US,
// "2026/12/24 上午10:04:48" in zh_TW), in the local time zone.
#include <chrono>
#include <string>

namespace engine::text {

// In the display locale (DisplayLocaleName).
std::string FormatLocalDateTime(std::chrono::system_clock::time_point when);
// In a named ICU locale.
std::string FormatLocalDateTime(std::chrono::system_clock::time_point when, const std::string& locale);

}  // namespace engine::text
