#include "engine/render/font_cache.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/render/font_file.h"

namespace engine::render {
namespace {
constexpr std::pair<int, int> kProbeSize{16, 0};
}  // namespace

FontCache::FontCache() {
  // TTF_Init counts its users; the matching TTF_Quit is in the destructor.
  if (TTF_Init() != 0) log::Error(fmt::format("cannot start the font library: {}", TTF_GetError()));
}

FontCache::~FontCache() {
  for (auto& [key, open] : fonts_) TTF_CloseFont(open.font);
  fonts_.clear();
  TTF_Quit();
}

bool FontCache::EnsureFace() {
  if (!tried_) {
    tried_ = true;
    face_ = GameFont();
    if (!face_) {
      log::Error(fmt::format("no installed font covers Chinese (fontconfig \"{}\"); texts are drawn as boxes. "
                             "Install the Debian package fonts-wqy-microhei.",
                             kDefaultFontPattern));
    } else {
      TTF_Font* probe = OpenFontFace(*face_, kProbeSize.first);
      if (probe == nullptr) {
        log::Error(fmt::format("cannot open the font {} (face {}): {}; texts are drawn as boxes",
                               face_->file.string(), face_->index, TTF_GetError()));
      } else {
        ok_ = true;
        fonts_[kProbeSize] = OpenFont{probe, 0};
      }
    }
  }
  return ok_;
}

TTF_Font* FontCache::Get(int px, int outline, std::uint64_t now) {
  if (!EnsureFace()) return nullptr;
  const auto key = std::make_pair(px, outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.used = now;
    return it->second.font;
  }
  TTF_Font* font = OpenFontFace(*face_, px);
  if (font == nullptr) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  if (outline > 0) TTF_SetFontOutline(font, outline);
  fonts_[key] = OpenFont{font, now};
  return font;
}

void FontCache::DropUnused(std::uint64_t now, std::uint64_t max_age) {
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    if (it->first != kProbeSize && now - it->second.used > max_age) {
      TTF_CloseFont(it->second.font);
      it = fonts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::render
