#include "engine/ui/key_tap.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_units.h"

namespace engine::ui {

void KeyTap::OnUpdate() {
  if (key == Key::Other) return;
  if (!down_) {
    if (!Input::KeyPressed(key)) return;
    const auto* button = node().GetComponent<Button>();
    const Vec3 world = button ? button->HitCenterWorld() : node().world_position();
    // A window over the button swallows the key: its finger would land on
    // whatever the window has there (a doll to buy, a tutorial card to turn).
    if (button && TopButtonAt(node().scene(), world) != button) return;
    at_ = WorldToScreen(world);
    now_ = at_;
    held_ = 0;
    down_ = true;
    Input::Queue({InputEventKind::FingerDown, Finger(), at_, Key::Other, true});
    // A key pressed and let go within one tick is still a tap.
    if (!Input::KeyHeld(key)) Lift();
    return;
  }
  if (!Input::KeyHeld(key)) {
    Lift();
    return;
  }
  if (pullPixelsPerSecond > 0) {
    held_ += Time::DeltaTime();
    const float pull = std::min(pullMaxPixels, pullPixelsPerSecond * held_);
    const Vec2 to{at_.x, at_.y + pull};
    if (to.y != now_.y) {
      now_ = to;
      Input::Queue({InputEventKind::FingerMove, Finger(), now_, Key::Other, true});
    }
  }
}

// A button that goes away while its key is held lets its finger go, as a
// finger lifted off the glass would.
void KeyTap::OnDisable() {
  if (down_) Lift();
}

void KeyTap::Lift() {
  down_ = false;
  Input::Queue({InputEventKind::FingerUp, Finger(), now_, Key::Other, true});
}

}  // namespace engine::ui
