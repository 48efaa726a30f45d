#pragma once
// Where a picture kept from the frame before must be drawn again to become
// the next frame. A screenshot series draws the same screen again and again
// with a few lamps, counters and glows changed: drawing every item again,
// each cut to a few small areas around what changed, gives the same pixels
// for a fraction of the blending.
//
// Cut drawing gives the same pixels as whole drawing for what SDL's
// software renderer copies pixel for pixel (unscaled copies, filled
// rectangles): every pixel is worked out on its own. It does not for what
// it works out from the whole target rectangle (a scaled copy is stretched
// from a source rectangle shifted to match the cut, a turned one is turned
// as a whole, lines and triangles are stepped from their ends): such an
// item is "whole", and an area that reaches it must hold all of it.
#include <optional>
#include <vector>

namespace engine::render {

// Pixels [x0, x1) x [y0, y1) of the output.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool Intersects(const PixelBox& o) const {
    return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  bool Contains(const PixelBox& o) const { return o.Empty() || (x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1); }
  PixelBox Union(const PixelBox& o) const;
  PixelBox Cut(const PixelBox& o) const;  // the part inside `o`
  bool operator==(const PixelBox&) const = default;
};

// Where one item of a frame may put pixels (`box`), and the part of that
// drawn by calls whose pixels change when cut (`whole`; empty: none).
struct ItemBounds {
  PixelBox box;
  PixelBox whole;
};

// Areas to draw again that cover every box of `changed`: disjoint, inside
// the output of `width` x `height`, and each holding the whole part of every
// item it reaches. Nullopt when they would cover so much of the output that
// drawing all of it is as cheap.
std::optional<std::vector<PixelBox>> RedrawAreas(std::vector<PixelBox> changed, const std::vector<ItemBounds>& items,
                                                 int width, int height);

}  // namespace engine::render
