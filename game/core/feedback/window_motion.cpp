#include "game/core/feedback/window_motion.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/time/time.h"
#include "engine/ui/widget.h"
#include "game/app/game_settings.h"
#include "game/core/sound_manager.h"

namespace game {

void WindowMotion::OnEnable() {
  if (!home_set_) {
    home_scale_ = node().local_scale();
    home_set_ = true;
  }
  age_ = 0;
  if (SoundManager::Inst) {
    if (sounds) SoundManager::Inst->PlaySound("open");
    if (menuMusic && !entered_menu_) {
      SoundManager::Inst->EnterMenu();
      entered_menu_ = true;
    }
  }
  Apply(0);
}

void WindowMotion::OnDisable() {
  if (home_set_) Apply(1);
  age_ = kSeconds;
  if (SoundManager::Inst) {
    if (sounds) SoundManager::Inst->PlaySound("shut");
    if (entered_menu_) SoundManager::Inst->LeaveMenu();
  }
  entered_menu_ = false;
}

void WindowMotion::OnUpdate() {
  if (age_ >= kSeconds) return;
  age_ += engine::Time::DeltaTime();
  Apply(std::clamp(age_ / kSeconds, 0.0F, 1.0F));
}

void WindowMotion::Apply(float t) {
  // Ease out with a touch of overshoot; none with calm motion. Only the size
  // moves: the window reads at full strength from its first frame.
  const float u = t - 1;
  const float grow = 1 + 2.2F * u * u * u + 1.2F * u * u;
  const float scale = CurrentSettings().reduce_motion ? 1.0F : 0.9F + 0.1F * grow;
  node().set_local_scale({home_scale_.x * scale, home_scale_.y * scale, home_scale_.z});
}

}  // namespace game
