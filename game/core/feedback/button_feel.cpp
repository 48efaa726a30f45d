/*
 * Eases the look of pressed buttons over time. Press and release only edit a shared list of moving
 * buttons and wake the updates; each update ages the entries, works out the look from the age and
 * drops those that are done.
 */
#include "game/core/feedback/button_feel.h"

#include <algorithm>
#include <cmath>

#include "engine/time/time.h"
#include "game/core/feedback/feedback.h"

namespace game {
namespace {

constexpr float kDownSeconds = 0.06F;
constexpr float kUpSeconds = 0.22F;

}  // namespace

void ButtonFeel::OnCreate() {
  Inst = this;
  feedback::InstallButtonFeel();
}

void ButtonFeel::OnDestroy() {
  // A newer instance may have taken over, and its observer must stay set.
  if (Inst != this) return;
  Inst = nullptr;
  engine::ui::Button::SetPressObserver(nullptr);
}

void ButtonFeel::Pressed(engine::ui::Button& button) {
  // Any old entry goes first, so a button is never listed twice and stepped by two ages.
  std::erase_if(moving_, [&](const Moving& m) { return m.button.get() == &button; });
  moving_.push_back({engine::Ref<engine::ui::Button>(&button), 0, true});
  WakeUpdates();
}

void ButtonFeel::Released(engine::ui::Button& button) {
  for (Moving& m : moving_) {
    if (m.button.get() == &button) {
      m.down = false;
      m.age = 0;
      return;
    }
  }
  moving_.push_back({engine::Ref<engine::ui::Button>(&button), 0, false});
  WakeUpdates();
}

void ButtonFeel::OnUpdate() {
  const float dt = engine::Time::DeltaTime();
  for (Moving& m : moving_) {
    engine::ui::Button* b = m.button.get();
    if (!b) continue;
    m.age += dt;
    if (m.down) {
      b->pressLook = std::min(1.0F, m.age / kDownSeconds);
    } else {
      // Back up past the rest position and settle: the button springs.
      const float t = std::min(1.0F, m.age / kUpSeconds);
      // The look starts at 1, crosses 0 at a third of the time, reaches about -0.11 at two thirds
      // (cos(pi) * 1/9) and settles at 0.
      b->pressLook = t >= 1 ? 0 : std::cos(t * 3.0F * 3.14159265F * 0.5F) * (1 - t) * (1 - t);
    }
  }
  // A held button stays listed until its release; a released one has had its look set to 0 by the
  // loop above before it goes.
  std::erase_if(moving_, [](const Moving& m) { return !m.button || (!m.down && m.age >= kUpSeconds); });
  // Every button at rest: nothing to ease until the next press.
  if (moving_.empty()) SleepUpdates();
}

}  // namespace game
