#pragma once
// Declared for scene data that carries it; it does nothing by itself.
#include "engine/scene/component.h"
#include "engine/scenedata/clone_remap.h"
#include "engine/scenedata/component_table.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace game {

class RunSlider final : public engine::Component, public engine::scenedata::RemapOnClone {
  MARBLE_COMPONENT(RunSlider)

 public:
  engine::Ref<engine::ui::Slider> _slider;
  engine::Ref<engine::ui::Label> _label;
  bool IsRunning = false;
  float Timer = 0;
  int CurExp = 0;
  int MaxExp = 0;
};

MARBLE_SCENE_COMPONENT(RunSlider, (_slider, _label, IsRunning, Timer, CurExp, MaxExp), ())

}  // namespace game
