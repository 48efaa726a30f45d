// The browser's font search: there is no font on the page's file system but
// the one packed with the game (a subset of the desktop's face holding every
// character the game's texts use), so that is the match for any pattern.
#include <system_error>

#include "engine/render/font_lookup.h"

namespace engine::render {

// Where the page's packed data puts the font (app/web/CMakeLists.txt).
inline constexpr const char* kPackedFontFile = "/data/font/game.ttf";

std::optional<FontFace> FindFont(std::string_view /*pattern*/, std::u32string_view /*sample*/) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(kPackedFontFile, ec)) return std::nullopt;
  return FontFace{kPackedFontFile, 0};
}

}  // namespace engine::render
