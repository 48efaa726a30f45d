#pragma once
// The one motion every window and panel opens with: it grows from a little
// smaller to its size over a short moment; its opening and its closing each
// have their own sound. A menu panel also brings the calmer menu music while
// it is open. It goes on the window's root node, beside its Panel.
#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scenedata/component_table.h"

namespace game {

class WindowMotion final : public engine::Component {
  MARBLE_COMPONENT(WindowMotion)

 public:
  static constexpr float kSeconds = 0.12F;

  bool menuMusic = false;
  bool sounds = true;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void Apply(float t);

  float age_ = kSeconds;
  bool entered_menu_ = false;
  // The window's own scale and alpha, which the motion ends on.
  bool home_set_ = false;
  engine::Vec3 home_scale_{1, 1, 1};
};

MARBLE_SCENE_COMPONENT(WindowMotion, (menuMusic, sounds), ())

}  // namespace game
