// Dates in the browser: the page's Intl.DateTimeFormat stands in for ICU,
// with the same short date and medium time ("12/24/26, 10:04:48 AM",
// "2026/12/24 上午10:04:48"), in the browser's time zone or in UTC. Digits
// are always the Latin ones: the packed font has no others.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/text/date_time.h"
#include "engine/text/locale.h"

// The text in a malloc'ed UTF-8 string, or null when the browser knows no such locale.
EM_JS(char*, marble_intl_date_time, (double ms, int utc, const char* locale), {
  try {
    const tag = UTF8ToString(locale).replace(/_/g, '-');
    const options = {dateStyle: 'short', timeStyle: 'medium', numberingSystem: 'latn'};
    if (utc) options.timeZone = 'UTC';
    const text = new Intl.DateTimeFormat(tag, options).format(new Date(ms));
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  } catch (e) {
    return 0;
  }
});

namespace engine::text {
namespace {

// `ms` since 1970, in UTC or the local zone, as `locale` writes it.
std::string Format(double ms, bool utc, const std::string& locale) {
  if (char* text = marble_intl_date_time(ms, utc ? 1 : 0, locale.c_str())) {
    std::string out(text);
    std::free(text);
    if (!out.empty()) return out;
  }
  // A locale the browser does not know: the ISO form, still readable.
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
  // Ticks are local already: read them as if in UTC, then write them in UTC
  // (the same arithmetic as the desktop's).
  constexpr std::int64_t epoch = 621'355'968'000'000'000;  // 1970-01-01 in date-time ticks
  const double ms = local_ticks >= epoch ? static_cast<double>((local_ticks - epoch) / 10'000)
                                         : -static_cast<double>((static_cast<std::uint64_t>(epoch) -
                                                                 static_cast<std::uint64_t>(local_ticks)) / 10'000);
  return Format(ms, true, locale);
}

}  // namespace engine::text
