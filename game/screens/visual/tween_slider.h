#pragma once
// A tween that moves a slider's value from `from` to `to`.
#include "engine/scenedata/component_table.h"
#include "engine/tween/tween.h"
#include "engine/ui/slider.h"

namespace game {

class TweenSlider final : public engine::tween::Tween {
  MARBLE_COMPONENT(TweenSlider)

 public:
  float from = 0;
  float to = 1;
  engine::Ref<engine::ui::Slider> _slider;

  engine::ui::Slider* slider() const { return _slider.get(); }
  void set_slider(engine::ui::Slider* s) { _slider = s; }
  // The slider's value (0 without a slider); setting it without a slider does nothing.
  float value() const;
  void set_value(float v);

  // Starts on `node` from the slider's current value to `value`, with no
  // delay; a duration of 0 or less sets the value at once.
  static TweenSlider& Begin(engine::Node& node, float duration, float value);

  void OnCreate() override;

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

MARBLE_SCENE_COMPONENT_BASED(TweenSlider, engine::tween::Tween, (from, to, _slider), ())

}  // namespace game
