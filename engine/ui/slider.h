#pragma once
// A value from 0 to 1 shown by a foreground sprite's fill (and an optional
// thumb node moved along the foreground). Setting a different value runs
// `onChange`, from code or from a drag. With a Button on the same node the
// player drags it: the value follows the finger along the foreground's width
// (or the button's hit box when there is no foreground).
#include "engine/scenedata/clone_remap.h"
#include "engine/ui/button.h"
#include "engine/scene/callback.h"
#include "engine/ui/sprite.h"

namespace engine::ui {

class Slider final : public Component, public PointerListener, public scenedata::RemapOnClone {
  MARBLE_COMPONENT(Slider)

 public:
  Ref<Sprite> foreground;
  Ref<Node> thumb;
  // Above 1: the value snaps to that many evenly spaced steps.
  int numberOfSteps = 0;
  CallbackList onChange;

  // The slider whose onChange is running, or null.
  static Slider* Current() { return current_; }

  float value() const { return value_; }
  void set_value(float value);
  // The value a world point stands for along the track (not applied).
  float ValueAt(Vec3 world) const;

  void OnCreate() override { ShowValue(); }
  void OnPointerPress(Vec3 world) override { set_value(ValueAt(world)); }
  void OnPointerDrag(Vec3 world) override { set_value(ValueAt(world)); }

 private:
  void ShowValue();
  static inline Slider* current_ = nullptr;
  float value_ = 1;
};

constexpr auto MarbleSceneComponent(const Slider*) {
  using namespace engine::scenedata;
  return Describe<Slider>(Fields(PropertyOf<Slider, &Slider::value, &Slider::set_value>("value"),
                                 FieldOf<Slider, &Slider::foreground>("foreground"),
                                 FieldOf<Slider, &Slider::thumb>("thumb"),
                                 FieldOf<Slider, &Slider::numberOfSteps>("numberOfSteps"),
                                 FieldOf<Slider, &Slider::onChange>("onChange")),
                          Methods());
}

}  // namespace engine::ui
