#pragma once
// The game counts text lengths, indexes and limits in UTF-16 code units, as
// its texts were first written for a UTF-16 runtime. Texts stay UTF-8 inside
// the program; this is the one place that measures them the UTF-16 way.
#include <cstddef>
#include <string_view>

namespace engine::text {

// UTF-16 code units of a UTF-8 text; an ill-formed byte counts as one unit
// (it would become one U+FFFD).
std::size_t Utf16Length(std::string_view utf8);

}  // namespace engine::text
