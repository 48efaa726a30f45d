#include "engine/render/redraw_areas.h"

#include <algorithm>

namespace engine::render {
namespace {

// Two areas become one when the one holding both is at most this many
// pixels larger than the two: each area walks every item of the frame, so
// a row of lamps is cheaper as one strip than as a dozen squares.
constexpr long long kJoinSlack = 64 * 64;
// Past this share of the output a whole frame is as cheap.
constexpr long long kMostShareNum = 1, kMostShareDen = 2;
constexpr std::size_t kMostBoxes = 512;

}  // namespace

PixelBox PixelBox::Union(const PixelBox& o) const {
  if (Empty()) return o;
  if (o.Empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::Cut(const PixelBox& o) const {
  const PixelBox c{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  return c.Empty() ? PixelBox{} : c;
}

std::optional<std::vector<PixelBox>> RedrawAreas(std::vector<PixelBox> changed, const std::vector<ItemBounds>& items,
                                                 int width, int height) {
  const PixelBox output{0, 0, width, height};
  if (output.Empty()) return std::nullopt;
  std::vector<PixelBox> areas;
  for (const PixelBox& b : changed)
    if (const PixelBox c = b.Cut(output); !c.Empty()) areas.push_back(c);
  if (areas.size() > kMostBoxes) return std::nullopt;
  const long long most = output.Area() * kMostShareNum / kMostShareDen;

  for (bool again = true; again;) {
    again = false;
    // Overlapping areas, or near ones, become one.
    for (std::size_t i = 0; i < areas.size(); ++i) {
      for (std::size_t j = i + 1; j < areas.size();) {
        const PixelBox both = areas[i].Union(areas[j]);
        if (areas[i].Intersects(areas[j]) || both.Area() <= areas[i].Area() + areas[j].Area() + kJoinSlack) {
          areas[i] = both;
          areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
          j = i + 1;  // the grown area may now reach ones passed before
          again = true;
        } else {
          ++j;
        }
      }
    }
    // An area that reaches an item's whole part takes all of it.
    for (PixelBox& area : areas)
      for (const ItemBounds& item : items) {
        const PixelBox whole = item.whole.Cut(output);
        if (area.Intersects(whole) && !area.Contains(whole)) {
          area = area.Union(whole);
          again = true;
        }
      }
    long long covered = 0;
    for (const PixelBox& area : areas) covered += area.Area();
    if (covered > most) return std::nullopt;
  }
  return areas;
}

}  // namespace engine::render
