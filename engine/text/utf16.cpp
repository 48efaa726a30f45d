#include "engine/text/utf16.h"

namespace engine::text {

std::size_t Utf16Length(std::string_view s) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    if (c >= 0xF0 && c <= 0xF4) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC2 && c < 0xE0) len = 2;
    bool well_formed = len == 1 ? c < 0x80 : i + len <= s.size();
    for (std::size_t k = 1; well_formed && k < len; ++k)
      well_formed = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!well_formed) {
      ++units;
      ++i;
      continue;
    }
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

}  // namespace engine::text
