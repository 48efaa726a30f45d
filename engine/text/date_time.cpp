#include "engine/text/date_time.h"

#include <cmath>
#include <ctime>
#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "engine/text/locale.h"

namespace engine::text {

std::string FormatLocalDateTime(std::chrono::system_clock::time_point when) {
  return FormatLocalDateTime(when, DisplayLocaleName());
}

namespace {

// `ms` since 1970 in `zone` (null: the local zone), as `locale` writes it.
std::string Format(double ms, const icu::TimeZone* zone, const std::string& locale) {
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
      icu::DateFormat::kShort, icu::DateFormat::kMedium, icu::Locale::createFromName(locale.c_str())));
  if (format) {
    if (zone) format->setTimeZone(*zone);
    icu::UnicodeString text;
    format->format(static_cast<UDate>(ms), text);
    std::string out;
    text.toUTF8String(out);
    if (!out.empty()) return out;
  }
  // Without ICU's data: the ISO form, still readable.
  const auto t = static_cast<std::time_t>(std::floor(ms / 1000.0));
  std::tm parts{};
  if (zone) gmtime_r(&t, &parts);
  else localtime_r(&t, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
  return buffer;
}

}  // namespace

std::string FormatLocalDateTime(std::chrono::system_clock::time_point when, const std::string& locale) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  return Format(static_cast<double>(ms), nullptr, locale);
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
  return Format(ms, icu::TimeZone::getGMT(), locale);
}

}  // namespace engine::text
