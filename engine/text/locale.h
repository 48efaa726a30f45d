#pragma once
// The device language, from the process locale: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty (the order POSIX gives them).
#include <string>

namespace engine::text {

// The locale name as the environment gives it ("zh_TW.UTF-8", "C.UTF-8"), or
// "C" when none is set.
std::string SystemLocaleName();

// The language part, lower case: "zh" for "zh_TW.UTF-8" or "zh-Hant", "c" for "C".
std::string SystemLanguage();

// A locale for showing numbers and dates: the system locale when it names a
// language, en_US for C and POSIX (ICU's en_US_POSIX groups no digits).
std::string DisplayLocaleName();

}  // namespace engine::text
