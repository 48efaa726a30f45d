#pragma once
// A key that plays a finger on the button of its node, so a key does exactly
// what a tap on that button would (a window over the button swallows the key,
// a hidden button takes none, a held key is a held finger). With `pullPixelsPerSecond`
// the finger also slides down while the key is held, up to `pullMaxPixels`
// below where it went down, and lifts when the key is released: a plunger
// pulled further the longer the key is held. `Any` answers every key (a card
// that says "press any key").
//
// The finger is queued into engine::Input like any device's, in the tick the
// key goes down; the button sees it in the next tick. While the focus ring
// (focus_navigator.h) is out, the keys it moves and presses with are its own
// and a key tap bound to one of them stands down.
#include "engine/input/input.h"
#include "engine/reflect/type_descriptor.h"
#include "engine/scene/component.h"
#include "engine/scenedata/component_table.h"

namespace engine {
MARBLE_ENUM(Key, Back, Fullscreen, DebugOverlay, Space, Enter, Down, C, Backspace, Other, M, Up, Left, Right, Tab,
            BackTab, PageUp, PageDown, Home, End, Y, N, Any)
}  // namespace engine

namespace engine::ui {

class Button;

class KeyTap final : public Component {
  MARBLE_COMPONENT(KeyTap)

 public:
  Key key = Key::Other;
  float pullPixelsPerSecond = 0;  // 0: a plain press and release
  float pullMaxPixels = 0;

  // Fingers played by keys have ids from here up (devices use 0 to 19).
  static constexpr int kFirstFinger = 40;

  // True when a key tap bound to `key` (or to any key) would take it now:
  // its button is live and on top where it would tap.
  static bool Bound(const Scene& scene, Key key);
  // Whether this key tap's button is live and on top where it would tap.
  bool Live() const;
  // Plays this key tap's finger as if its own key went down, held while `by`
  // is held (the focus ring pressing a plunger with Enter pulls it too).
  void PlayBy(Key by);

  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;
  bool down() const { return down_; }

 private:
  void Lift();
  void Press();
  int Finger() const { return kFirstFinger + static_cast<int>(key); }

  bool down_ = false;
  Key held_by_ = Key::Other;  // the key whose release lifts the finger
  Vec2 at_{};       // where the finger went down, in screen points
  Vec2 now_{};      // where it is
  float held_ = 0;  // seconds the key has been held
  // The tick it came up in: a key pressed then was meant for what was there
  // before (the back key that opens a question must not also answer it).
  std::uint64_t enabled_frame_ = 0;
};

MARBLE_SCENE_COMPONENT(KeyTap, (key, pullPixelsPerSecond, pullMaxPixels), ())

}  // namespace engine::ui
