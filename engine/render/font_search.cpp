// The desktop's font search: fontconfig's sorted list for the pattern, the
// first face that covers the sample.
#include <fontconfig/fontconfig.h>

#include <string>

#include "engine/render/font_lookup.h"

namespace engine::render {
namespace {

bool Covers(FcPattern* font, std::u32string_view sample) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || charset == nullptr) return false;
  for (char32_t cp : sample)
    if (!FcCharSetHasChar(charset, static_cast<FcChar32>(cp))) return false;
  return true;
}

}  // namespace

std::optional<FontFace> FindFont(std::string_view pattern_text, std::u32string_view sample) {
  if (FcInit() == FcFalse) return std::nullopt;
  const std::string text(pattern_text);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
  if (pattern == nullptr) return std::nullopt;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The sorted list, not just the best match: the best may lack the glyphs.
  FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  std::optional<FontFace> found;
  if (fonts != nullptr) {
    for (int i = 0; i < fonts->nfont && !found; ++i) {
      FcPattern* font = fonts->fonts[i];
      FcChar8* file = nullptr;
      if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
      if (!Covers(font, sample)) continue;
      int index = 0;
      if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      found = FontFace{std::filesystem::path(reinterpret_cast<const char*>(file)), index};
    }
    FcFontSetDestroy(fonts);
  }
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace engine::render
