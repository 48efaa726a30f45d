#pragma once
// Whole numbers as the player's locale groups them ("12,345", "12.345").
#include <cstdint>
#include <string>

namespace engine::text {

// Grouped digits, no decimals, in the display locale (DisplayLocaleName):
// under C or POSIX that is en_US, since ICU's en_US_POSIX groups nothing.
std::string FormatGrouped(std::int64_t value);
// The same in a named ICU locale ("en_US", "de_DE", "zh_TW").
std::string FormatGrouped(std::int64_t value, const std::string& locale);

}  // namespace engine::text
