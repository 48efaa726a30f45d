/*
 * Asks for the locale's own grouped form first and builds a comma-grouped one by hand when there
 * is none.
 */
#include "engine/text/number_format.h"

#include <utility>

#include "engine/text/locale.h"
#include "engine/text/locale_forms.h"

namespace engine::text {
namespace {

// A locale that cannot be had still groups by three with commas.
std::string PlainGrouped(std::int64_t value) {
  // The smallest value has no positive counterpart, so one is added before negating and given back
  // unsigned: -5 becomes 4, then 5.
  std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ULL : static_cast<std::uint64_t>(value));
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out.push_back(digits[static_cast<std::size_t>(i)]);
    // For 1234567, commas follow indexes 0 and 3.
    if ((n - i - 1) % 3 == 0 && i != n - 1) out.push_back(',');
  }
  return value < 0 ? "-" + out : out;
}

}  // namespace

std::string FormatGrouped(std::int64_t value, const std::string& locale) {
  if (auto text = forms::Grouped(value, locale)) return std::move(*text);
  return PlainGrouped(value);
}

std::string FormatGrouped(std::int64_t value) { return FormatGrouped(value, DisplayLocaleName()); }

}  // namespace engine::text
