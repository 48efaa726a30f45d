#pragma once
// The game font opened at the pixel sizes and outline widths the frames ask
// for. A window being resized asks for a new size every frame, so sizes left
// unused for a while are closed; the 16-pixel face stays, since it answers
// which characters the font covers. Starts and stops SDL_ttf with itself.
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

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
  // null without a usable font. `now` marks it used in that frame.
  TTF_Font* Get(int px, int outline, std::uint64_t now);
  // Closes the sizes not used since more than `max_age` frames before `now`.
  void DropUnused(std::uint64_t now, std::uint64_t max_age);

 private:
  struct OpenFont {
    TTF_Font* font = nullptr;
    std::uint64_t used = 0;
  };
  bool tried_ = false;
  bool ok_ = false;
  std::optional<FontFace> face_;
  std::map<std::pair<int, int>, OpenFont> fonts_;  // by (pixel size, outline width)
};

}  // namespace engine::render
