#include "engine/render/scene_draw.h"

#include <algorithm>

#include "engine/scene/component_cast.h"

namespace engine::render {
namespace {

void Shift(DrawItem& item, Vec2 by) {
  // What reaches the output's edges (a backdrop, a window's veil) stays: it
  // is the frame the rest moves in, and moving it would show its mirrored
  // copies at the edges, each a costly flipped copy in a software renderer.
  if (item.kind == DrawItem::Kind::Sprite && item.sprite.to_edges) return;
  item.sprite.center = item.sprite.center + by;
  item.text.anchor = item.text.anchor + by;
  item.rect.center = item.rect.center + by;
  item.circle.center = item.circle.center + by;
  if (item.clipped) item.clip = {item.clip.min + by, item.clip.max + by};
}

void Visit(const Node& node, DrawList& out, std::uint32_t& order, const ClipRect* clip, Vec2 offset,
           bool even_inactive = false) {
  if ((!node.active_self() && !even_inactive) || node.destroy_queued()) return;
  for (const auto& component : node.components()) {
    if (!component->enabled()) continue;
    if (const auto* shift = ComponentAs<const DrawOffset>(component.get())) offset = offset + shift->DrawOffsetDesign();
  }
  const bool shifted = offset.x != 0 || offset.y != 0;
  // A clip area on this node cuts this node's items and everything below it.
  ClipRect own;
  for (const auto& component : node.components()) {
    if (!component->enabled()) continue;
    const auto* area = ComponentAs<const ClipArea>(component.get());
    ClipRect rect;
    if (area == nullptr || !area->ClipRectDesign(rect)) continue;
    own = clip ? clip->Intersect(rect) : rect;
    clip = &own;
  }
  for (const auto& component : node.components()) {
    if (!component->enabled()) continue;
    const auto* drawable = ComponentAs<const Drawable>(component.get());
    if (drawable == nullptr) continue;
    const std::size_t first = out.items().size();
    drawable->CollectDraw(out);
    for (std::size_t i = first; i < out.items().size(); ++i) {
      DrawItem& item = out.items()[i];
      item.order = order++;
      // Shifted before the clip areas above apply: a shaken list keeps its frame.
      if (shifted) Shift(item, offset);
      if (clip) {
        item.clip = item.clipped ? item.clip.Intersect(*clip) : *clip;
        item.clipped = true;
      }
    }
  }
  for (const auto& child : node.children()) Visit(*child, out, order, clip, offset);
}

}  // namespace

void CollectSceneDraws(const Scene& scene, DrawList& out) {
  out.Clear();
  std::uint32_t order = 0;
  Visit(scene.root(), out, order, nullptr, {});
  SortDrawList(out);
}

void CollectSubtreeDraws(const Node& root, DrawList& out) {
  out.Clear();
  std::uint32_t order = 0;
  Visit(root, out, order, nullptr, {}, true);
}

void SortDrawList(DrawList& list) {
  std::stable_sort(list.items().begin(), list.items().end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.order < b.order;
  });
}

}  // namespace engine::render
