#pragma once
// The game font at the pixel sizes and outline widths the frames ask for:
// two faces, one plain and one outlined, each set to the size asked for.
// A face is costly to make (FreeType's light hinting looks through all of
// its characters the first time it is used: several milliseconds for a CJK
// font) and cheap to resize, and a face resized draws the same glyphs as one
// opened at that size. Starts and stops SDL_ttf with itself.
#include <SDL_ttf.h>

#include <optional>

#include "engine/render/font_lookup.h"

namespace engine::render {

class FontCache {
 public:
  FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache();

  // Finds and opens the face on first use; false (after one logged error)
  // when there is no usable font.
  bool EnsureFace();
  // Whether EnsureFace has run, so the font lookup is no longer ahead.
  bool looked_up() const { return tried_; }
  // The face at `px` pixels with an outline of `outline` pixels (0: none);
  // null without a usable font. It stays so until the next Get of the same
  // kind (plain, or outlined) at another size or outline.
  TTF_Font* Get(int px, int outline);

 private:
  struct Face {
    TTF_Font* font = nullptr;
    int px = 0, outline = 0;
    int hinting = TTF_HINTING_NORMAL;  // a face's own, when it is opened
  };
  TTF_Font* Set(Face& face, int px, int outline);
  bool tried_ = false;
  bool ok_ = false;
  std::optional<FontFace> face_;
  Face plain_, outlined_;
};

}  // namespace engine::render
