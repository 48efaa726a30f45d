// Dates in the browser: the page's Intl.DateTimeFormat stands in for ICU,
// with the same short date and medium time ("12/24/26, 10:04:48 AM",
// "2026/12/24 上午10:04:48") in the browser's time zone. Digits are always the Latin ones: the packed
// font has no others.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/text/date_time.h"
#include "engine/text/locale.h"

EM_JS(char*, marble_intl_date_time, (double ms, const char* locale), {
  try {
    const tag = UTF8ToString(locale).replace(/_/g, '-');
    const text = new Intl.DateTimeFormat(tag, {dateStyle: 'short', timeStyle: 'medium', numberingSystem: 'latn'}).format(new Date(ms));
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  } catch (e) {
    return 0;
  }
});

namespace engine::text {

std::string FormatLocalDateTime(std::chrono::system_clock::time_point when) {
  return FormatLocalDateTime(when, DisplayLocaleName());
}

std::string FormatLocalDateTime(std::chrono::system_clock::time_point when, const std::string& locale) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  if (char* text = marble_intl_date_time(static_cast<double>(ms), locale.c_str())) {
    std::string out(text);
    std::free(text);
    if (!out.empty()) return out;
  }
  // A locale the browser does not know: the ISO form, still readable.
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

}  // namespace engine::text
