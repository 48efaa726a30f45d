#include "engine/text/utf16.h"

#include "engine/text/utf8.h"

namespace engine::text {

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (char32_t cp : DecodeUtf8(utf8)) units += cp >= 0x10000 ? 2 : 1;
  return units;
}

}  // namespace engine::text
