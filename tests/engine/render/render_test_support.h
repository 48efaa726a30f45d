/*
 * Builds draw items and counts the pixels they leave once rendered. Each builder fills in one kind
 * of item, and a test adjusts the remaining fields on the returned value before putting it in a
 * draw list or an ItemsDrawable. After rendering, CountPixels scans part of the offscreen target
 * with a predicate such as Bright or Black.
 */
#pragma once
// A scene component that shows whatever items a test gives it, and pixel
// helpers for pictures drawn by the software renderer.
#include <functional>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/offscreen.h"
#include "engine/scene/component.h"

namespace render_test {

class ItemsDrawable final : public engine::Component, public engine::render::Drawable {
  MARBLE_COMPONENT(ItemsDrawable)

 public:
  std::vector<engine::render::DrawItem> items;
  // Items go in vector order and stay in the vector, so collecting again yields them again.
  void CollectDraw(engine::render::DrawList& list) const override {
    for (const auto& item : items) list.Add(item);
  }
};

inline engine::render::DrawItem Rect(engine::Vec2 center, engine::Vec2 size, engine::Color color, int depth = 0) {
  engine::render::DrawItem item;
  item.kind = engine::render::DrawItem::Kind::Rect;
  item.depth = depth;
  item.rect = {center, size, color};
  return item;
}

inline engine::render::DrawItem Text(std::string text, engine::Vec2 anchor, float size = 48,
                                     engine::Color color = {1, 1, 1, 1}) {
  engine::render::DrawItem item;
  item.kind = engine::render::DrawItem::Kind::Text;
  item.text.pieces.push_back({std::move(text), color});
  item.text.anchor = anchor;
  item.text.font_size = size;
  return item;
}

// A size of {0, 0} draws the sprite at its own size.
inline engine::render::DrawItem Sprite(std::string name, engine::Vec2 center, engine::Vec2 size) {
  engine::render::DrawItem item;
  item.kind = engine::render::DrawItem::Kind::Sprite;
  item.sprite.sprite = std::move(name);
  item.sprite.center = center;
  item.sprite.size = size;
  return item;
}

// Pixels in [x0, x1) x [y0, y1) for which `match` holds.
inline int CountPixels(const engine::render::OffscreenTarget& target, int x0, int y0, int x1, int y1,
                       const std::function<bool(engine::render::Rgba)>& match) {
  // The bounds reach PixelAt unclipped; an empty or reversed range counts 0.
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (match(target.PixelAt(x, y))) ++n;
  return n;
}

// Alpha is ignored: pure red sums to 255 and is not bright, white sums to 765.
inline bool Bright(engine::render::Rgba p) { return p.r + p.g + p.b > 300; }
inline bool Black(engine::render::Rgba p) { return p.r == 0 && p.g == 0 && p.b == 0; }

}  // namespace render_test
