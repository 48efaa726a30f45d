#include "engine/ui/key_tap.h"

#include <algorithm>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_units.h"

namespace engine::ui {
namespace {

// The key went down this tick and is this key tap's to take.
bool Pressed(Key key) {
  if (key != Key::Any) return Input::KeyPressed(key) && !FocusNavigator::Claims(key);
  // Any key but those the focus ring has taken.
  static constexpr Key kKeys[] = {Key::Back, Key::Space, Key::Enter, Key::Down, Key::C, Key::Backspace, Key::Other,
                                  Key::Up, Key::Left, Key::Right, Key::Tab, Key::BackTab, Key::PageUp, Key::PageDown,
                                  Key::Home, Key::End, Key::Y, Key::N};
  return std::any_of(std::begin(kKeys), std::end(kKeys),
                     [](Key k) { return Input::KeyPressed(k) && !FocusNavigator::Claims(k); });
}

}  // namespace

bool KeyTap::Live() const {
  if (!IsActiveAndEnabled()) return false;
  const auto* button = node().GetComponent<Button>();
  // A window over the button swallows the key: its finger would land on
  // whatever the window has there (a doll to buy, a tutorial card to turn).
  return button == nullptr || TopButtonAt(node().scene(), button->HitCenterWorld()) == button;
}

bool KeyTap::Bound(const Scene& scene, Key key) {
  std::vector<KeyTap*> taps;
  scene.root().GetComponentsInChildren<KeyTap>(taps);
  return std::any_of(taps.begin(), taps.end(), [&](const KeyTap* t) {
    return (t->key == key || t->key == Key::Any) && t->Live();
  });
}

void KeyTap::PlayBy(Key by) {
  if (down_ || !Live()) return;
  held_by_ = by;
  Press();
}

void KeyTap::Press() {
  const auto* button = node().GetComponent<Button>();
  const Vec3 world = button ? button->HitCenterWorld() : node().world_position();
  at_ = WorldToScreen(world);
  now_ = at_;
  held_ = 0;
  down_ = true;
  WakeUpdates();  // down, it follows its key every tick until the key comes up
  Input::Queue({InputEventKind::FingerDown, Finger(), at_, Key::Other, true});
  // A key pressed and let go within one tick is still a tap.
  if (!Input::KeyHeld(held_by_)) Lift();
}

void KeyTap::OnEnable() { enabled_frame_ = Time::Frame(); }

void KeyTap::OnUpdate() {
  if (!down_) {
    // Up, it has work only in a tick its key goes down.
    if (key == Key::Other || !Pressed(key) || enabled_frame_ == Time::Frame() || !Live()) {
      SleepUntilKey();
      return;
    }
    held_by_ = key;
    Press();
    if (!down_) SleepUntilKey();
    return;
  }
  if (!Input::KeyHeld(held_by_)) {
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
