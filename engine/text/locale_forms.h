#pragma once
// The one piece of number and date formatting that differs between the
// builds: the locale's own form. ICU writes it on the desktop
// (locale_forms.cpp), the page's Intl in the browser (locale_forms_web.cpp,
// since ICU's data would be most of the download). number_format.cpp and
// date_time.cpp build the public forms and their fallbacks on top, for both.
#include <cstdint>
#include <optional>
#include <string>

namespace engine::text::forms {

// `value` with its digits grouped and no decimals, as the named locale
// ("en_US", "zh_TW") writes it; nothing when the locale cannot be had.
std::optional<std::string> Grouped(std::int64_t value, const std::string& locale);

// `ms` since 1970 as the locale's short date and medium time ("12/24/26,
// 10:04:48 AM"), in UTC or in the local time zone; nothing when the locale
// cannot be had.
std::optional<std::string> DateTime(double ms, bool utc, const std::string& locale);

}  // namespace engine::text::forms
