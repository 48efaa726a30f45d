/*
 * Hands out the game's font at a wanted pixel size and outline width. The font is looked up at the
 * first request, and two open faces, one plain and one outlined, are then adjusted to each
 * request. A returned font stays owned here, and a later request of the same kind may change it.
 */
#include "engine/render/font_cache.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/render/font_file.h"

namespace engine::render {
namespace {
constexpr int kProbeSize = 16;
}  // namespace

FontCache::FontCache() {
  // TTF_Init counts its users; the matching TTF_Quit is in the destructor.
  if (TTF_Init() != 0) log::Error(fmt::format("cannot start the font library: {}", TTF_GetError()));
}

FontCache::~FontCache() {
  // Fonts have to be closed while the library is still running, so this comes before TTF_Quit.
  for (Face* face : {&plain_, &outlined_})
    if (face->font) TTF_CloseFont(face->font);
  TTF_Quit();
}

bool FontCache::EnsureFace() {
  if (!tried_) {
    // Set before the attempt, so a failure is logged once and not tried again for every text.
    tried_ = true;
    face_ = GameFont();
    if (!face_) {
      log::Error(fmt::format("no installed font covers Chinese (fontconfig \"{}\"); texts are drawn as boxes. "
                             "Install the Debian package fonts-wqy-microhei.",
                             kDefaultFontPattern));
    } else {
      TTF_Font* probe = OpenFontFace(*face_, kProbeSize);
      if (probe == nullptr) {
        log::Error(fmt::format("cannot open the font {} (face {}): {}; texts are drawn as boxes",
                               face_->file.string(), face_->index, TTF_GetError()));
      } else {
        ok_ = true;
        // The probe is kept as the plain face, already at 16 pixels.
        plain_ = Face{probe, kProbeSize, 0, TTF_HINTING_NORMAL};
      }
    }
  }
  return ok_;
}

TTF_Font* FontCache::Get(int px, int outline) {
  if (!EnsureFace()) return nullptr;
  return Set(outline > 0 ? outlined_ : plain_, px, outline);
}

TTF_Font* FontCache::Set(Face& face, int px, int outline) {
  if (face.font == nullptr) {
    face.font = OpenFontFace(*face_, px);
    if (face.font == nullptr) return nullptr;
    face.px = px;
  }
  // Settings are changed only when they differ, because SDL_ttf drops its cached glyphs on a
  // change.
  if (face.px != px) {
    if (TTF_SetFontSize(face.font, px) != 0) return nullptr;
    face.px = px;
  }
  // Light hinting, but for the plain 16-pixel size, which has always been
  // drawn with FreeType's normal hinting.
  const int hinting = &face == &plain_ && px == kProbeSize ? TTF_HINTING_NORMAL : TTF_HINTING_LIGHT;
  if (face.hinting != hinting) {
    TTF_SetFontHinting(face.font, hinting);
    face.hinting = hinting;
  }
  if (face.outline != outline) {
    TTF_SetFontOutline(face.font, outline);
    face.outline = outline;
  }
  return face.font;
}

}  // namespace engine::render
