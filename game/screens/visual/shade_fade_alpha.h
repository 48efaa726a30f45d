#pragma once
// Fades the colour of the widget on its node: from the alpha it had when the
// component first became active, down by `Speed` per second, without end
// (below 0 too) until the node is switched off. Each time it is enabled again
// the fade restarts from that first alpha.
//
// `ColorPropetyName` names the colour property the fade writes; widgets have
// one colour, so every name writes that tint ("_TintColor" is the usual one).
#include <string>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scenedata/clone_remap.h"
#include "engine/scenedata/component_table.h"
#include "engine/ui/widget.h"

namespace game {

class ShadeFadeAlpha final : public engine::Component, public engine::scenedata::RemapOnClone {
  MARBLE_COMPONENT(ShadeFadeAlpha)

 public:
  bool IsPlay = false;
  engine::Ref<engine::ui::Widget> render;
  engine::Color c{};
  float value = 0;
  float Speed = 1;
  std::string ColorPropetyName = "_TintColor";

  void OnStart() override;
  void OnEnable() override;
  void OnUpdate() override;

 private:
  bool read_ = false;  // `c` holds the colour read at the first activation
};

MARBLE_SCENE_COMPONENT(ShadeFadeAlpha, (IsPlay, render, c, value, Speed, ColorPropetyName), ())

}  // namespace game
