#pragma once
// Plays a clip when the button on its node is clicked (or pressed, or
// released). The clip is an audio asset path ("Audio/click"), loaded once per
// run and shared; the toolkit's global effects volume applies on top of
// `volume`.
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/ui/button.h"

namespace engine::ui {

class ButtonSound final : public Component, public PointerListener {
  MARBLE_COMPONENT(ButtonSound)

 public:
  enum class Trigger { OnClick, OnPress, OnRelease };

  std::string clip;
  float volume = 1;
  Trigger trigger = Trigger::OnClick;

  void Play();

  void OnPointerPress(Vec3) override {
    if (trigger == Trigger::OnPress) Play();
  }
  void OnPointerRelease(Vec3) override {
    if (trigger == Trigger::OnRelease) Play();
  }
  void OnPointerClick() override {
    if (trigger == Trigger::OnClick) Play();
  }
};

MARBLE_ENUM(ButtonSound::Trigger, OnClick, OnPress, OnRelease)
MARBLE_SCENE_COMPONENT(ButtonSound, (clip, volume, trigger), (Play))

}  // namespace engine::ui
