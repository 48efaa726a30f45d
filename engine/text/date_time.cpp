#include "engine/text/date_time.h"

#include <cmath>
#include <ctime>
#include <utility>

#include "engine/text/locale.h"
#include "engine/text/locale_forms.h"

namespace engine::text {
namespace {

// `ms` since 1970 in UTC or the local zone, as `locale` writes it.
std::string Format(double ms, bool utc, const std::string& locale) {
  if (auto text = forms::DateTime(ms, utc, locale)) return std::move(*text);
  // Without the locale's data: the ISO form, still readable.
  const auto t = static_cast<std::time_t>(std::floor(ms / 1000.0));
  std::tm parts{};
  if (utc) gmtime_r(&t, &parts);
  else localtime_r(&t, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
  return buffer;
}

}  // namespace

std::string FormatLocalDateTime(std::chrono::system_clock::time_point when) {
  return FormatLocalDateTime(when, DisplayLocaleName());
}

std::string FormatLocalDateTime(std::chrono::system_clock::time_point when, const std::string& locale) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  return Format(static_cast<double>(ms), false, locale);
}

std::string FormatDateTimeTicks(std::int64_t local_ticks) { return FormatDateTimeTicks(local_ticks, DisplayLocaleName()); }

std::string FormatDateTimeTicks(std::int64_t local_ticks, const std::string& locale) {
  // Ticks are local already: read them as if in UTC, then write them in UTC.
  // Whole milliseconds, rounded down, from 1970 (the ticks' epoch is year 1);
  // a difference that cannot overflow, whatever the ticks hold.
  constexpr std::int64_t epoch = 621'355'968'000'000'000;  // 1970-01-01 in date-time ticks
  const double ms = local_ticks >= epoch ? static_cast<double>((local_ticks - epoch) / 10'000)
                                         : -static_cast<double>((static_cast<std::uint64_t>(epoch) -
                                                                 static_cast<std::uint64_t>(local_ticks)) / 10'000);
  return Format(ms, true, locale);
}

}  // namespace engine::text
