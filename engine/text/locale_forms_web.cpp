// The locale's forms in the browser: the page's Intl.NumberFormat and
// Intl.DateTimeFormat stand in for ICU. Locale names are ICU's ("zh_TW");
// Intl takes the same with a hyphen. Digits are always the Latin ones: the
// packed font has no others.
#include <emscripten/emscripten.h>

#include <cstdlib>

#include "engine/text/locale_forms.h"

// One bridge for both forms: `what` is 0 for grouped digits (`value` the
// number's decimal digits, as BigInt takes them past 2^53) and 1 for a date
// and time (`value` the milliseconds since 1970, in UTC when `utc`). The text
// comes back in a malloc'ed UTF-8 string, or null when the browser knows no
// such locale.
EM_JS(char*, marble_intl_format, (int what, const char* value, int utc, const char* locale), {
  try {
    const tag = UTF8ToString(locale).replace(/_/g, '-');
    let text;
    if (what === 0) {
      text = new Intl.NumberFormat(tag, {useGrouping: true, maximumFractionDigits: 0, numberingSystem: 'latn'})
                 .format(BigInt(UTF8ToString(value)));
    } else {
      const options = {dateStyle: 'short', timeStyle: 'medium', numberingSystem: 'latn'};
      if (utc) options.timeZone = 'UTC';
      text = new Intl.DateTimeFormat(tag, options).format(new Date(Number(UTF8ToString(value))));
    }
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  } catch (e) {
    return 0;
  }
});

namespace engine::text::forms {
namespace {

std::optional<std::string> Taken(char* text) {
  if (text == nullptr) return std::nullopt;
  std::string out(text);
  std::free(text);
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> Grouped(std::int64_t value, const std::string& locale) {
  return Taken(marble_intl_format(0, std::to_string(value).c_str(), 0, locale.c_str()));
}

std::optional<std::string> DateTime(double ms, bool utc, const std::string& locale) {
  // Whole milliseconds (the callers' are), written out exactly.
  const std::string text = std::to_string(static_cast<std::int64_t>(ms));
  return Taken(marble_intl_format(1, text.c_str(), utc ? 1 : 0, locale.c_str()));
}

}  // namespace engine::text::forms
