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

  bool operator==(const SpriteItem&) const = default;
};

// A run of text already split into coloured pieces; line breaks are "\n".
struct TextPiece {
  std::string text;
  Color color{};

  bool operator==(const TextPiece&) const = default;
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
  // Extra room after every character, in ems (0: the font's own spacing):
  // for short texts whose glyphs would otherwise run together, like a
  // countdown's dashes and colon.
  float tracking = 0;

  bool operator==(const TextItem&) const = default;
};

struct RectItem {
  Vec2 center{};
  Vec2 size{};
  Color color{};

  bool operator==(const RectItem&) const = default;
};

struct CircleItem {
  Vec2 center{};
  float radius = 0;
  Color color{};

  bool operator==(const CircleItem&) const = default;
};

// An axis-aligned rectangle in design pixels (origin at the screen centre, y up).
struct ClipRect {
  Vec2 min{};
  Vec2 max{};
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  ClipRect Intersect(const ClipRect& o) const {
    ClipRect r{{min.x > o.min.x ? min.x : o.min.x, min.y > o.min.y ? min.y : o.min.y},
               {max.x < o.max.x ? max.x : o.max.x, max.y < o.max.y ? max.y : o.max.y}};
    if (r.max.x < r.min.x) r.max.x = r.min.x;
    if (r.max.y < r.min.y) r.max.y = r.min.y;
    return r;
  }

  bool operator==(const ClipRect&) const = default;
};

struct DrawItem {
  enum class Kind : std::uint8_t { Sprite, Text, Rect, Circle } kind = Kind::Rect;
  int depth = 0;
  std::uint32_t order = 0;  // scene order, filled by the renderer
  // Nothing of the item outside `clip` is drawn (a scrolled list's frame).
  bool clipped = false;
  ClipRect clip;
  SpriteItem sprite;
  TextItem text;
  RectItem rect;
  CircleItem circle;

  bool operator==(const DrawItem&) const = default;
};

class DrawList {
 public:
  // Same items in the same order: the same picture.
  bool operator==(const DrawList&) const = default;
  void Add(DrawItem item) { items_.push_back(std::move(item)); }
  std::vector<DrawItem>& items() { return items_; }
  const std::vector<DrawItem>& items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::vector<DrawItem> items_;
};

// A component that cuts what its node's subtree shows to a rectangle (a
// scroll view's frame) implements this as a second base. The renderer clips
// every item below the node to it, and the UI event system hands no touch
// outside it to a button below the node. Nested areas intersect.
class ClipArea {
 public:
  virtual ~ClipArea() = default;
  // False: no clipping right now.
  virtual bool ClipRectDesign(ClipRect& out) const = 0;
};

// A component that shifts what its node's subtree shows, without moving a
// node (a screen's shake: nothing the physics or the hit tests read moves),
// implements this as a second base. Offsets of nested ones add up. Sprites
// drawn out to the edges stay where they are: the frame the rest moves in.
class DrawOffset {
 public:
  virtual ~DrawOffset() = default;
  virtual Vec2 DrawOffsetDesign() const = 0;
};

// A component that shows something implements this as a second base.
class Drawable {
 public:
  virtual ~Drawable() = default;
  virtual void CollectDraw(DrawList& list) const = 0;
};

}  // namespace engine::render
