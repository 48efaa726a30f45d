/*
 * Reads the environment anew on each call and cuts the locale name down to a lower-case language
 * or a name for display.
 */
#include "engine/text/ascii.h"
#include "engine/text/locale.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine::text {

std::string SystemLocaleName() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return value;
  }
  return "C";
}

std::string SystemLanguage() {
  std::string name = SystemLocaleName();
  const auto end = name.find_first_of("_-.@");
  return AsciiLower(std::string_view(name).substr(0, end));
}

std::string DisplayLocaleName() {
  const std::string language = SystemLanguage();
  if (language.empty() || language == "c" || language == "posix") return "en_US";
  std::string name = SystemLocaleName();
  // Only the encoding and modifier are cut, so the region stays: "zh_TW.UTF-8" gives "zh_TW".
  const auto end = name.find_first_of(".@");
  return name.substr(0, end);
}

}  // namespace engine::text
