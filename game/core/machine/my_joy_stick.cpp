/*
 * Turns touches into a plunger pull, and a held insert button into repeated bets. ClickBt ties the
 * pull to the latest finger and puts the base under it, OnTouch feeds that finger's position to
 * DragWhheel each frame, and ReleaseBt hands the pull length to onRelease and returns the knob to
 * rest. InsertPress works separately, timing the hold with the frame time from GameMain and
 * betting through the machine host.
 */
#include "game/core/machine/my_joy_stick.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/ui/ui_units.h"
#include "game/core/feedback/feedback.h"
#include "game/core/game_main.h"
#include "game/core/sound_manager.h"
#include "game/core/machine/machine_host.h"
#include "game/core/round/round.h"

namespace game {
namespace {

float Distance(engine::Vec3 a, engine::Vec3 b) { return (a - b).Length(); }

}  // namespace

void MyJoyStick::ResizeLine() {
  engine::Node* line = _line.get();
  engine::Node* button = _button.get();
  if (!line || !button) return;
  const float d = Distance(line->world_position(), button->world_position());
  line->set_local_scale({0.5F, 8.0F * d, 1.0F});
}

void MyJoyStick::ClickBt() {
  engine::log::Info("ClickBt");
  OnPressed();
  if (SoundManager::Inst) SoundManager::Inst->PlaySound("joystick");
}

void MyJoyStick::OnPressed() {
  const auto& touches = engine::Input::Touches();
  if (touches.empty()) return;
  const engine::Touch& touch = touches.back();
  FingerID = touch.finger;
  engine::Node* back = _back.get();
  engine::Node* button = _button.get();
  if (!back || !button) return;
  back->SetActive(true);
  button->SetActive(true);
  IsPressed = true;
  back->set_world_position(engine::ui::ScreenToWorld(touch.position));
  FirstPos = back->world_position();
}

void MyJoyStick::OnTouch() {
  if (!IsPressed) return;
  for (const auto& touch : engine::Input::Touches())
    if (touch.finger == FingerID) DragWhheel(touch.position.x, touch.position.y);
}

void MyJoyStick::DragWhheel(float x, float y) {
  engine::Node* back = _back.get();
  engine::Node* button = _button.get();
  if (!back || !button) return;
  const engine::Vec3 w = engine::ui::ScreenToWorld({x, y});
  LastPos = {w.x, w.y, FirstPos.z};
  const engine::Vec3 p = back->world_position();
  // Dir points from the finger back to the base, hence the subtraction further down: with the base
  // at y 0, the finger straight below at y -0.5 and MaxDistance 0.2, Dir is (0, 1), d is 0.2 and
  // the knob goes to y -0.2.
  Dir = p - LastPos;
  FirstPos = p;
  const float len = Dir.Length();
  Dir = len > 1e-9F ? Dir * (1.0F / len) : engine::Vec3{};
  const float d = std::min(Distance(FirstPos, LastPos), MaxDistance);
  button->set_world_position(FirstPos - Dir * d);
  // The knob only slides along its parent's vertical axis.
  const engine::Vec3 local = button->local_position();
  button->set_local_position({0, local.y, 0});
  ResizeLine();
  // The spring creaks at each quarter of the way down.
  const int notch = MaxDistance > 0 ? static_cast<int>(4.0F * d / MaxDistance) : 0;
  // With MaxDistance 0.2, a d of 0.11 gives notch 2 and feedback at 0.5. Easing back lowers the
  // stored notch, so the same quarter can sound again.
  if (notch > pull_notch_) feedback::PlungerPulled(static_cast<float>(notch) / 4.0F);
  pull_notch_ = notch;
}

void MyJoyStick::ReleaseBt() {
  engine::log::Info("ReleaseBt");
  OnRelease();
}

void MyJoyStick::OnRelease() {
  IsPressed = false;
  engine::Node* line = _line.get();
  engine::Node* button = _button.get();
  // Measured from the rod's anchor, before the knob springs back.
  const float len = line && button ? Distance(line->world_position(), button->world_position()) : 0.0F;
  // A pull let go below the first quarter gives no launch feedback, yet onRelease still gets its
  // length.
  if (pull_notch_ > 0) feedback::Launched();
  pull_notch_ = 0;
  if (onRelease) onRelease(len);
  if (button) button->set_local_position({0, 0, 0});
  if (engine::Node* back = _back.get()) back->set_world_position({0, 0, 0});
  ResizeLine();
}

void InsertPress::OnUpdate() {
  if (!IsPress) return;
  PressTimer += GameMain::CacheDeltaTime;
  if (PressTimer <= kHoldDelay) return;
  Timer += GameMain::CacheDeltaTime;
  // At 60 frames a second four frames gather about 0.067 s, so a bet falls on every fifth frame.
  if (Timer <= kRepeatInterval) return;
  Timer = 0;
  MachineHost* main = MachineHost::Current;
  if (!main) return;
  main->InsertPoint(&node());
  if (main->round().passPoint >= kStopAtBet) {
    PressTimer = 0;
    IsPress = false;
  }
}

}  // namespace game
