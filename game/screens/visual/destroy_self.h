#pragma once
// Hides its node `timeout` seconds after it was shown (counting the frame
// time the game controller shares), ready to be shown again for another
// full `timeout`; with `UseRelease` it destroys the node instead. A node
// switched off by something else keeps the time counted so far.
#include "engine/scene/component.h"
#include "engine/scenedata/component_table.h"

namespace game {

class DestroySelf final : public engine::Component {
  MARBLE_COMPONENT(DestroySelf)

 public:
  bool UseRelease = false;
  float timeout = 0.5F;
  float time = 0;

  void SetTimeOut(float t) { timeout = t; }
  void ResetTime() { time = 0; }

  void OnUpdate() override;
};

MARBLE_SCENE_COMPONENT(DestroySelf, (UseRelease, timeout, time), (ResetTime))

}  // namespace game
