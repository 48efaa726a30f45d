// The locale's forms through ICU.
#include "engine/text/locale_forms.h"

#include <memory>
#include <unordered_map>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace engine::text::forms {
namespace {

// One formatter per locale, made on first use; formatting is on the main thread.
icu::NumberFormat* NumberFormatterFor(const std::string& locale) {
  // The map owns the formatters and has no lock. No entry is ever removed, so the raw pointers
  // handed out stay valid.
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
  // A failure is stored as null too, so a locale that cannot be had is asked of ICU once and later
  // calls go straight to the caller's fallback.
  return cache.emplace(locale, std::move(format)).first->second.get();
}

}  // namespace

std::optional<std::string> Grouped(std::int64_t value, const std::string& locale) {
  icu::NumberFormat* format = NumberFormatterFor(locale);
  if (!format) return std::nullopt;
  icu::UnicodeString text;
  format->format(static_cast<int64_t>(value), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::optional<std::string> DateTime(double ms, bool utc, const std::string& locale) {
  // Made afresh for each call, so a time zone set below cannot carry over to the next one.
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
      icu::DateFormat::kShort, icu::DateFormat::kMedium, icu::Locale::createFromName(locale.c_str())));
  if (!format) return std::nullopt;
  // ICU keeps ownership of the GMT zone and the formatter takes a copy; without this step it would
  // use the default zone.
  if (utc) format->setTimeZone(*icu::TimeZone::getGMT());
  icu::UnicodeString text;
  format->format(static_cast<UDate>(ms), text);
  std::string out;
  text.toUTF8String(out);
  // Empty text counts as a failure, so the caller's fallback is used.
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace engine::text::forms
