#include "engine/text/utf16.h"

#include "engine/text/utf8.h"

namespace engine::text {
namespace {

// The units of well-formed UTF-8 counted in place (one per sequence, two for
// one of four bytes); false at the first ill-formed byte.
bool CountWellFormed(std::string_view s, std::size_t& units) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  units = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
      ++units;
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char b = byte(i + k);
      if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return false;
    }
    units += length == 4 ? 2 : 1;
    i += length;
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
