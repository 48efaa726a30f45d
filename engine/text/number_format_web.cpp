// Grouped numbers in the browser: the page's Intl.NumberFormat stands in for
// ICU (whose data would be most of the download). Locale names are ICU's
// ("zh_TW"); Intl takes the same with a hyphen. Digits are always the Latin
// ones: the packed font has no others.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/text/locale.h"
#include "engine/text/number_format.h"

// The formatted text in a malloc'ed UTF-8 string, or null when the browser
// knows no such locale.
EM_JS(char*, marble_intl_group, (const char* digits, const char* locale), {
  try {
    const tag = UTF8ToString(locale).replace(/_/g, '-');
    const text = new Intl.NumberFormat(tag, {useGrouping: true, maximumFractionDigits: 0, numberingSystem: 'latn'})
                     .format(BigInt(UTF8ToString(digits)));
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

std::string PlainGrouped(std::int64_t value) {
  std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ULL : static_cast<std::uint64_t>(value));
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out.push_back(digits[static_cast<std::size_t>(i)]);
    if ((n - i - 1) % 3 == 0 && i != n - 1) out.push_back(',');
  }
  return value < 0 ? "-" + out : out;
}

}  // namespace

std::string FormatGrouped(std::int64_t value, const std::string& locale) {
  char* text = marble_intl_group(std::to_string(value).c_str(), locale.c_str());
  if (text == nullptr) return PlainGrouped(value);
  std::string out(text);
  std::free(text);
  return out;
}

std::string FormatGrouped(std::int64_t value) { return FormatGrouped(value, DisplayLocaleName()); }

}  // namespace engine::text
