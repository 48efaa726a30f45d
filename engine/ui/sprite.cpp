/*
 * Queues one tinted picture, or nothing when the name is empty or the final alpha is not above 0.
 * A button on the same node changes the size and shade of this draw only, leaving the stored
 * width, height and colour alone.
 */
#include "engine/ui/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/button.h"

namespace engine::ui {

void Sprite::CollectDraw(render::DrawList& list) const {
  if (spriteName.empty()) return;
  const float alpha = FinalAlpha();
  if (alpha <= 0) return;
  Vec2 scale = DesignScale();
  // A button's face sinks a little and darkens while pressed.
  float shade = 1;
  if (const auto* button = node().GetComponent<Button>(); button != nullptr && button->pressLook != 0) {
    // At pressLook 1 the picture shrinks to 93% and its colour to 80%.
    scale = scale * (1.0F - 0.07F * button->pressLook);
    shade = 1.0F - 0.2F * std::clamp(button->pressLook, 0.0F, 1.0F);
  }
  render::DrawItem item;
  item.kind = render::DrawItem::Kind::Sprite;
  item.depth = FinalDepth();
  render::SpriteItem& s = item.sprite;
  s.atlas = atlas;
  s.sprite = spriteName;
  s.center = DesignCenter();
  s.size = {width * std::fabs(scale.x), height * std::fabs(scale.y)};
  s.rotation = DesignRotation();
  s.tint = {color.r * shade, color.g * shade, color.b * shade, alpha};
  s.fill = std::clamp(fillAmount, 0.0F, 1.0F);
  s.to_edges = extendToEdges;
  list.Add(std::move(item));
}

}  // namespace engine::ui
