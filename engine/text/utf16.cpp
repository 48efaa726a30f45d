#include "engine/text/utf16.h"

#include "engine/text/utf8.h"

namespace engine::text {
namespace {

// The units of well-formed UTF-8 counted in place (one per sequence, two for
// one of four bytes); false at the first ill-formed byte.
bool CountWellFormed(std::string_view s, std::size_t& units) {
  units = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++units;
      ++i;
      continue;
    }
    const Utf8Sequence seq = ReadUtf8Sequence(s, i);
    if (seq.length == 0) return false;
    units += seq.length == 4 ? 2 : 1;
    i += seq.length;
  }
  return true;
}

}  // namespace

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  if (CountWellFormed(utf8, units)) return units;
  // Ill-formed bytes: the decoder decides what each one stands for.
  units = 0;
  for (char32_t cp : DecodeUtf8(utf8)) units += cp >= 0x10000 ? 2 : 1;
  return units;
}

}  // namespace engine::text
