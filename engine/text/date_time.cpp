#include "engine/text/date_time.h"

#include <ctime>
#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "engine/text/locale.h"

namespace engine::text {

std::string FormatLocalDateTime(std::chrono::system_clock::time_point when) {
  return FormatLocalDateTime(when, DisplayLocaleName());
}

std::string FormatLocalDateTime(std::chrono::system_clock::time_point when, const std::string& locale) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
      icu::DateFormat::kShort, icu::DateFormat::kMedium, icu::Locale::createFromName(locale.c_str())));
  if (format) {
    icu::UnicodeString text;
    format->format(static_cast<UDate>(ms), text);
    std::string out;
    text.toUTF8String(out);
    if (!out.empty()) return out;
  }
  // Without ICU's data: the ISO form, still readable.
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

}  // namespace engine::text
