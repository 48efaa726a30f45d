#include "engine/ui/sprite.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Sprite::CollectDraw(render::DrawList& list) const {
  if (spriteName.empty()) return;
  const float alpha = FinalAlpha();
  if (alpha <= 0) return;
  const Vec2 scale = DesignScale();
  render::DrawItem item;
  item.kind = render::DrawItem::Kind::Sprite;
  item.depth = FinalDepth();
  render::SpriteItem& s = item.sprite;
  s.atlas = atlas;
  s.sprite = spriteName;
  s.center = DesignCenter();
  s.size = {width * std::fabs(scale.x), height * std::fabs(scale.y)};
  s.rotation = DesignRotation();
  s.tint = {color.r, color.g, color.b, alpha};
  s.fill = std::clamp(fillAmount, 0.0F, 1.0F);
  s.to_edges = extendToEdges;
  list.Add(std::move(item));
}

}  // namespace engine::ui
