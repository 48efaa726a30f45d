#include "engine/render/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <string>
#include <thread>

namespace engine::render {
namespace {

struct FontSetting {
  bool overridden = false;
  bool looked_up = false;
  std::optional<FontFace> face;
};

FontSetting& Setting() {
  static FontSetting setting;
  return setting;
}

std::mutex& SettingMutex() {
  static std::mutex mutex;
  return mutex;
}

// The early lookup's thread, joined at exit (before the setting it writes goes).
struct EarlyLookup {
  std::thread thread;
  ~EarlyLookup() {
    if (thread.joinable()) thread.join();
  }
};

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

std::optional<FontFace> GameFont() {
  const std::lock_guard lock(SettingMutex());
  auto& s = Setting();
  if (!s.overridden && !s.looked_up) {
    s.face = FindFont();
    s.looked_up = true;
  }
  return s.face;
}

void LookUpGameFontSoon() {
  Setting();
  SettingMutex();
  static EarlyLookup early;
  if (!early.thread.joinable()) early.thread = std::thread([] { GameFont(); });
}

void SetFontFace(std::optional<FontFace> face) {
  const std::lock_guard lock(SettingMutex());
  auto& s = Setting();
  s.overridden = face.has_value();
  s.looked_up = false;
  s.face = std::move(face);
}

}  // namespace engine::render
