/*
 * Drives a slider through the tween base: Begin sets both ends, and OnUpdate turns each factor
 * into a slider value.
 */
#include "game/screens/visual/tween_slider.h"

namespace game {

float TweenSlider::value() const {
  const engine::ui::Slider* s = _slider.get();
  return s != nullptr ? s->value() : 0.0F;
}

void TweenSlider::set_value(float v) {
  if (engine::ui::Slider* s = _slider.get()) s->set_value(v);
}

void TweenSlider::OnCreate() {
  if (auto* s = node().GetComponent<engine::ui::Slider>()) _slider = s;
}

void TweenSlider::OnUpdate(float factor, bool /*isFinished*/) {
  if (!_slider) _slider = node().GetComponent<engine::ui::Slider>();
  // From 0.2 to 0.6, a factor of 0.25 gives 0.3.
  set_value(from * (1.0F - factor) + to * factor);
}

TweenSlider& TweenSlider::Begin(engine::Node& node, float duration, float value) {
  TweenSlider& t = BeginTween<TweenSlider>(node, duration);
  if (!t._slider) t._slider = node.GetComponent<engine::ui::Slider>();
  // Needs the slider found above; without one the start would be 0.
  t.from = t.value();
  t.to = value;
  t.FinishIfInstant();
  return t;
}

}  // namespace game
