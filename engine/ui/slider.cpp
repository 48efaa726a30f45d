/*
 * Keeps a value from 0 to 1, shows it as a fill and a thumb position, and turns a finger's place
 * on the track back into a value. Presses and drags go through ValueAt into set_value, which
 * updates the display before running onChange.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Slider::set_value(float value) {
  if (std::isnan(value)) return;
  value = std::clamp(value, 0.0F, 1.0F);
  if (numberOfSteps > 1) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    // Both ends count as steps: with 5 steps, 0.6 becomes 2.4, rounds to 2 and gives 0.5.
    value = std::round(value * steps) / steps;
  }
  if (value == value_) return;
  value_ = value;
  ShowValue();
  // Restored afterwards, so a callback that sets another slider finds this one in Current() again.
  Slider* before = current_;
  current_ = this;
  onChange.Invoke();
  current_ = before;
}

float Slider::ValueAt(Vec3 world) const {
  const Node* track = nullptr;
  float left = 0, width = 0;
  if (const Sprite* fg = foreground.get()) {
    track = &fg->node();
    left = -fg->width * 0.5F;
    width = fg->width;
  } else if (const auto* button = node().GetComponent<Button>()) {
    track = &node();
    width = button->HitSize().x;
    left = button->center.x - width * 0.5F;
  }
  if (track == nullptr || width <= 0) return value_;
  world.z = track->world_position().z;
  const Vec3 local = track->WorldToLocal(world);
  return std::clamp((local.x - left) / width, 0.0F, 1.0F);
}

void Slider::ShowValue() {
  Sprite* fg = foreground.get();
  if (fg != nullptr) fg->fillAmount = value_;
  if (Node* t = thumb.get(); t != nullptr && fg != nullptr) {
    // The thumb sits beside the foreground, at the end of the filled part.
    const Vec3 at = fg->node().LocalToWorld({-fg->width * 0.5F + fg->width * value_, 0, 0});
    const Vec3 p = t->world_position();
    t->set_world_position({at.x, at.y, p.z});
  }
}

}  // namespace engine::ui
