#pragma once
// What drawing a text needs, kept between frames: each run of one colour
// rendered once into a texture, each text's layout at a pixel size and
// width, and the size a fitted text was shrunk to. A screen that does not
// change lays out and renders nothing; entries unused for a while are
// dropped (see DropUnused).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/render/draw_list.h"
#include "engine/render/font_cache.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/text_layout.h"

namespace engine::render {

class TextCache {
 public:
  struct RunTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t used = 0;
  };

  // `stats.frames` is the frame entries are marked used in; the counters of
  // made textures and layouts are counted there too.
  TextCache(SDL_Renderer* target, FontCache& fonts, RenderStats& stats)
      : r_(target), fonts_(fonts), stats_(stats) {}
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache() { Clear(); }

  // `text` in white in `font` (at `px`, outlined by `outline`); null when
  // SDL_ttf cannot render it.
  const RunTexture* Run(TTF_Font* font, int px, int outline, const std::string& text);
  // The layout of `item` at `px` pixels wrapped at `wrap` (0: no wrap);
  // without a font, laid out with box-shaped stand-in glyphs.
  const TextLayout& Layout(const TextItem& item, int px, float wrap, TTF_Font* font);
  // The largest pixel size, at most `px`, at which the text fits its box.
  int FittedSize(const TextItem& item, int px, float wrap, float box_height);

  void DropUnused(std::uint64_t now, std::uint64_t max_age);
  void Clear();

 private:
  struct LayoutEntry {
    TextLayout layout;
    std::uint64_t used = 0;
  };
  struct FittedEntry {
    int px = 0;
    std::uint64_t used = 0;
  };

  SDL_Renderer* r_;
  FontCache& fonts_;
  RenderStats& stats_;
  std::unordered_map<std::string, RunTexture> runs_;
  std::unordered_map<std::string, LayoutEntry> layouts_;
  std::unordered_map<std::string, FittedEntry> fitted_;
};

}  // namespace engine::render
