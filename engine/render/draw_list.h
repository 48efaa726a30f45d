#pragma once
// What a frame draws, as a flat list the renderer sorts and plays back.
// Components that show something implement Drawable; the renderer walks the
// active scene, asks each live Drawable for its items and draws them in
// depth order (lower depth first; ties keep scene order). Positions are in
// design pixels with the origin at the screen centre and y up, the UI root's
// frame; the renderer letterboxes that to the window.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine::render {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct SpriteItem {
  std::string atlas;   // named sprite set ("" = the default set)
  std::string sprite;  // sprite name in the set; unknown names draw a visible placeholder
  Vec2 center{};       // design pixels
  Vec2 size{};         // design pixels, after scale
  float rotation = 0;  // degrees, counter-clockwise
  Color tint{};
  // Fill: 0..1 of the sprite shown from the left (sliders, progress bars).
  float fill = 1.0F;
  // Repeated, mirrored, past the design screen to the output's edges (a
  // background or a dimming sheet on a window of another aspect). Drawn
  // unclipped and unrotated.
  bool to_edges = false;
};

// A run of text already split into coloured pieces; line breaks are "\n".
struct TextPiece {
  std::string text;
  Color color{};
};

struct TextItem {
  std::vector<TextPiece> pieces;
  Vec2 anchor{};   // design pixels; the point the alignment refers to
  Vec2 box{};      // width and height of the text box (0 = unbounded)
  float font_size = 24;  // pixels at design resolution
  HAlign halign = HAlign::Center;
  VAlign valign = VAlign::Middle;
  float alpha = 1.0F;    // multiplies every piece's alpha
  bool outline = false;  // a dark outline, for texts over busy art
  // Shrink the font until the text fits the box (its width without breaking
  // a word, and its height when it has one).
  bool fit = false;
};

struct RectItem {
  Vec2 center{};
  Vec2 size{};
  Color color{};
};

struct CircleItem {
  Vec2 center{};
  float radius = 0;
  Color color{};
};

struct DrawItem {
  enum class Kind : std::uint8_t { Sprite, Text, Rect, Circle } kind = Kind::Rect;
  int depth = 0;
  std::uint32_t order = 0;  // scene order, filled by the renderer
  SpriteItem sprite;
  TextItem text;
  RectItem rect;
  CircleItem circle;
};

class DrawList {
 public:
  void Add(DrawItem item) { items_.push_back(std::move(item)); }
  std::vector<DrawItem>& items() { return items_; }
  const std::vector<DrawItem>& items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::vector<DrawItem> items_;
};

// A component that shows something implements this as a second base.
class Drawable {
 public:
  virtual ~Drawable() = default;
  virtual void CollectDraw(DrawList& list) const = 0;
};

}  // namespace engine::render
