#include "engine/text/number_format.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include "engine/text/locale.h"

namespace engine::text {
namespace {

// One formatter per locale, made on first use; formatting is on the main thread.
icu::NumberFormat* FormatterFor(const std::string& locale) {
  static std::unordered_map<std::string, std::unique_ptr<icu::NumberFormat>> cache;
  auto it = cache.find(locale);
  if (it != cache.end()) return it->second.get();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> format(
      icu::NumberFormat::createInstance(icu::Locale::createFromName(locale.c_str()), status));
  if (U_FAILURE(status) || !format) format.reset();
  if (format) {
    format->setGroupingUsed(true);
    format->setMaximumFractionDigits(0);
  }
  return cache.emplace(locale, std::move(format)).first->second.get();
}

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
  icu::NumberFormat* format = FormatterFor(locale);
  if (!format) return PlainGrouped(value);
  icu::UnicodeString text;
  format->format(static_cast<int64_t>(value), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string FormatGrouped(std::int64_t value) { return FormatGrouped(value, DisplayLocaleName()); }

}  // namespace engine::text
