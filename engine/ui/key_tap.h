#pragma once
// A key that plays a finger on the button of its node, so a key does exactly
// what a tap on that button would (a window over the button swallows the key,
// a hidden button takes none, a held key is a held finger). With `pullPixelsPerSecond`
// the finger also slides down while the key is held, up to `pullMaxPixels`
// below where it went down, and lifts when the key is released: a plunger
// pulled further the longer the key is held.
//
// The finger is queued into engine::Input like any device's, in the tick the
// key goes down; the button sees it in the next tick.
#include "engine/input/input.h"
#include "engine/reflect/type_descriptor.h"
#include "engine/scene/component.h"
#include "engine/scenedata/component_table.h"

namespace engine {
MARBLE_ENUM(Key, Back, Fullscreen, DebugOverlay, Space, Enter, Down, C, Backspace, Other)
}  // namespace engine

namespace engine::ui {

class KeyTap final : public Component {
  MARBLE_COMPONENT(KeyTap)

 public:
  Key key = Key::Other;
  float pullPixelsPerSecond = 0;  // 0: a plain press and release
  float pullMaxPixels = 0;

  // Fingers played by keys have ids from here up (devices use 0 to 19).
  static constexpr int kFirstFinger = 40;

  void OnUpdate() override;
  void OnDisable() override;
  bool down() const { return down_; }

 private:
  void Lift();
  int Finger() const { return kFirstFinger + static_cast<int>(key); }

  bool down_ = false;
  Vec2 at_{};       // where the finger went down, in screen points
  Vec2 now_{};      // where it is
  float held_ = 0;  // seconds the key has been held
};

MARBLE_SCENE_COMPONENT(KeyTap, (key, pullPixelsPerSecond, pullMaxPixels), ())

}  // namespace engine::ui
