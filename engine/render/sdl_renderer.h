#pragma once
// Draws the live scene (or any draw list) with an SDL_Renderer: a window's
// or a software renderer on a surface for screenshots. Rendering only reads
// the scene.
//
// The design screen is centred in the renderer's output at its own aspect;
// only sprites marked `to_edges` are drawn beyond it (mirrored out to the
// output's edges), everything else is clipped to it. Everything is drawn at
// output resolution, so a high-DPI drawable gets sharp text.
//
// How items are placed:
//   sprite  centred on `center`, `size` in design pixels (0 x 0: the sprite's
//           own size); a sprite with 9-slice borders keeps its borders
//           unscaled, its slice edges on whole pixels (no seam at any
//           scale); `fill` shows the left part. A sprite the set lacks draws
//           a magenta checker box with its name and logs one error per name.
//   text    `anchor` is the point the alignment refers to, for the box and
//           for each line inside it: Left puts the box's left edge there,
//           Center its middle, Right its right edge; Top, Middle and Bottom
//           do the same vertically. A box width wraps the lines; the height
//           only places them (nothing is cut). `fit` shrinks the font until
//           the text fits the box whole. Without a usable font texts draw as
//           hollow boxes, after one logged error.
//   rect, circle  filled, alpha blended.
//
// Rendered text runs and their layouts are cached, so a screen that does not
// change costs little; entries unused for a few seconds are dropped.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/render/draw_list.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene.h"

struct SDL_Renderer;

namespace engine::render {

struct RenderStats {
  std::uint64_t frames = 0;
  int items_last_frame = 0;
  int text_textures_made = 0;  // since the renderer was made
  int layouts_made = 0;
  int sprite_textures_loaded = 0;
  int placeholders_last_frame = 0;
};

class SdlRenderer {
 public:
  // `target` stays the caller's; it must outlive this renderer.
  explicit SdlRenderer(SDL_Renderer* target);
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;
  ~SdlRenderer();

  // One frame: clears the whole output to black, draws the scene's items and
  // then `overlay` (already in draw order) on top. Does not present.
  void RenderScene(const Scene& scene, const DrawList* overlay = nullptr);
  // The same for a list already sorted (tests, benchmarks).
  void RenderList(const DrawList& sorted, const DrawList* overlay = nullptr);

  const Viewport& viewport() const;
  const RenderStats& stats() const;
  // Whether the game font could be opened; false after a failed attempt.
  bool FontUsable();
  // Whether the game font has a glyph for every character of `text`.
  bool FontCovers(std::u32string_view text);
  // Drops every cached texture and layout (sprites are loaded again on use).
  void ClearCaches();
  // Whether the target keeps its pixels from one frame to the next, with
  // nothing else drawing on it (an offscreen surface): then a frame is
  // drawn again only around the items that changed since the one before,
  // to the same pixels as drawing it whole.
  void KeepPicture(bool keep);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
