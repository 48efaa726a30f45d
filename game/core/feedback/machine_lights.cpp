#include "game/core/feedback/machine_lights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/widget.h"
#include "game/app/game_settings.h"
#include "game/core/feedback/effect_layer.h"
#include "game/core/sound_manager.h"
#include "game/core/machine/machine_host.h"
#include "game/core/round/round.h"

namespace game {
namespace {

using engine::Color;
using engine::Vec2;

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
// The background's marquee: 15 bulbs a row, 48 pixels apart, 22 pixels in
// from the top and the bottom edge (tools/assetgen draws them there).
constexpr int kBulbsPerRow = 15;
// How long each step of the chaser lasts: a little quicker than the spin's
// own changes at first, then slowing to a stop, as a wheel of lights runs
// down (about 1.2 s in all).
constexpr float kChaseSteps[] = {0.05F, 0.055F, 0.065F, 0.075F, 0.09F, 0.11F, 0.135F, 0.165F, 0.2F, 0.25F};
constexpr int kChaseCount = static_cast<int>(std::size(kChaseSteps));
constexpr float kFlashSeconds = 0.72F;

Vec2 Bulb(int row, int i) {
  const float x = 24.0F + 48.0F * static_cast<float>(i) - 360.0F;
  return {x, row == 0 ? 640.0F - 22.0F : 640.0F - 1258.0F};
}

engine::render::DrawItem Glow(Vec2 at, float size, Color tint, int depth, const char* sprite = "glow") {
  engine::render::DrawItem item;
  item.kind = engine::render::DrawItem::Kind::Sprite;
  item.depth = depth;
  item.sprite.sprite = sprite;
  item.sprite.center = at;
  item.sprite.size = {size, size};
  item.sprite.tint = tint;
  return item;
}

bool ReduceMotion() { return CurrentSettings().reduce_motion; }

}  // namespace

void MachineLights::OnCreate() { Inst = this; }

void MachineLights::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void MachineLights::OnDisable() {
  SetStartScale(1);
  HoldChosen(false);
}

MachineLights::Mood MachineLights::CurrentMood() const {
  MachineHost* host = MachineHost::Current;
  if (!host || !host->round().IsGameStart) return Mood::Idle;
  const Round& round = host->round();
  return round.passPoint > 0 || round.StopAlready ? Mood::Betting : Mood::Ready;
}

std::vector<Vec2> MachineLights::LampPositions() const {
  std::vector<Vec2> out;
  if (const LightManager* l = lights.get())
    for (const auto& lamp : l->_lightTriggers)
      if (lamp) out.push_back(EffectLayer::DesignOf(lamp->node()));
  return out;
}

void MachineLights::SetStartScale(float scale) {
  engine::Node* start = startButton.get();
  if (!start || (!start_scaled_ && scale == 1)) return;
  start->set_local_scale({scale, scale, 1});
  start_scaled_ = scale != 1;
}

void MachineLights::HoldChosen(bool hold) {
  if (hold == holding_) return;
  holding_ = hold;
  if (const LightManager* l = lights.get())
    for (const auto& lamp : l->_lightTriggers)
      if (lamp && lamp->_bt)
        if (auto* panel = lamp->_bt->GetComponent<engine::ui::Panel>()) panel->alpha = hold ? 0.0F : 1.0F;
}

void MachineLights::EndChase(bool flash) {
  chase_step_ = -1;
  chase_time_ = 0;
  HoldChosen(false);
  flash_left_ = flash ? kFlashSeconds : 0;
}

int MachineLights::ChaserLamp() const {
  const LightManager* l = lights.get();
  const int n = l ? static_cast<int>(l->_lightTriggers.size()) : 0;
  if (chase_step_ < 0 || n == 0) return -1;
  return ((chase_end_ - (kChaseCount - 1 - chase_step_)) % n + n) % n;
}

void MachineLights::BetSettled() {
  if (chase_step_ >= 0) EndChase(false);
}

void MachineLights::RouletteStopped() {
  const LightManager* l = lights.get();
  if (!l) return;
  EndChase(false);
  // The chaser comes to rest on the first lit lamp. A stop before the
  // roulette lit any has chosen no lamp: nothing to run down to.
  chase_end_ = -1;
  for (std::size_t i = 0; i < l->_lightTriggers.size(); ++i)
    if (l->_lightTriggers[i] && l->_lightTriggers[i]->On) {
      chase_end_ = static_cast<int>(i);
      break;
    }
  if (chase_end_ < 0) return;
  // Stop has its own sound; the ticks come with the steps after it.
  chase_step_ = 0;
  chase_time_ = 0;
  HoldChosen(true);
}

void MachineLights::OnUpdate() {
  const float dt = engine::Time::DeltaTime();
  time_ += dt;
  mood_ = CurrentMood();
  // Any touch or key starts the wait for the invitation again.
  if (!engine::Input::Touches().empty() || engine::Input::KeyHeld(engine::Key::Space) ||
      engine::Input::KeyHeld(engine::Key::Enter) || engine::Input::KeyHeld(engine::Key::Down) || mood_ == Mood::Betting)
    idle_seconds_ = 0;
  else
    idle_seconds_ += dt;
  invite_target_ = nullptr;
  engine::Node* const start = startButton.get();
  const bool start_shown = mood_ == Mood::Idle && start && start->ActiveInHierarchy();
  const engine::Node* target = mood_ == Mood::Idle ? start : mood_ == Mood::Ready ? betButton.get() : nullptr;
  if (target && (target == start ? start_shown : target->ActiveInHierarchy())) {
    invite_target_ = target;
    // Its centre moves only with what holds it or with its own place: the
    // start button's breathing scale (below) leaves it where it is.
    const engine::Node* holder = target->parent();
    const std::uint64_t stamp = holder ? holder->LatestPoseStamp() : 0;
    if (target != invite_node_ || holder != invite_holder_ || stamp > invite_stamp_ ||
        !(target->local_position() == invite_local_)) {
      invite_node_ = target;
      invite_holder_ = holder;
      invite_stamp_ = engine::Node::PoseEpoch();
      invite_local_ = target->local_position();
      invite_at_ = EffectLayer::DesignOf(*target);
    }
  }
  // The start button breathes gently while it waits.
  if (start_shown)
    SetStartScale(1.0F + 0.035F * std::sin(kTwoPi * 0.8F * time_));
  else
    SetStartScale(1);
  // The roulette spins again (the next bet): what is left of the last
  // stop's run-down and flash gives way to it.
  if (lights && lights->StartRan && (chase_step_ >= 0 || flash_left_ > 0)) EndChase(false);
  if (chase_step_ >= 0) {
    chase_time_ += dt;
    while (chase_step_ >= 0 && chase_time_ >= kChaseSteps[chase_step_]) {
      chase_time_ -= kChaseSteps[chase_step_];
      if (chase_step_ + 1 >= kChaseCount) {
        EndChase(true);
        break;
      }
      ++chase_step_;
      if (SoundManager::Inst) SoundManager::Inst->PlaySound("tick");
    }
  } else if (flash_left_ > 0) {
    flash_left_ -= dt;
  }
  // The Stop button's multiplier flashes with the lamps.
  if (engine::Node* label = stopLabel.get()) {
    const bool flashing = flash_left_ > 0 && !ReduceMotion();
    const float s = flashing ? 1.0F + 0.18F * std::max(0.0F, std::sin(kTwoPi * 4.2F * flash_left_)) : 1.0F;
    // Written only when it changes: a write moves the label's pose stamp,
    // and what keeps places by those stamps would work them out again.
    if (!(label->local_scale() == engine::Vec3{s, s, 1})) label->set_local_scale({s, s, 1});
  }
}

void MachineLights::CollectDraw(engine::render::DrawList& list) const {
  // The marquee: a chase at idle, slower in an open round, steady in a bet.
  const float speed = mood_ == Mood::Idle ? 7.0F : mood_ == Mood::Ready ? 2.5F : 0.0F;
  const int phase = static_cast<int>(std::floor(time_ * speed));
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < kBulbsPerRow; ++i) {
      // The rows run opposite ways round the cabinet.
      const int k = row == 0 ? i : kBulbsPerRow - 1 - i;
      const bool lit = speed == 0 ? (k % 2 == 0) : ((k + phase) % 3 == 0);
      const Color tint = i % 2 == 0 ? Color{1, 0.86F, 0.3F, lit ? 0.95F : 0.18F} : Color{1, 0.5F, 0.75F, lit ? 0.95F : 0.18F};
      list.Add(Glow(Bulb(row, i), lit ? 46 : 30, tint, -99));
    }
  }
  const std::vector<Vec2> lamps = LampPositions();
  // The dark lamps breathe in a slow ripple while nothing is bet.
  if (mood_ != Mood::Betting && chase_step_ < 0 && flash_left_ <= 0) {
    for (std::size_t i = 0; i < lamps.size(); ++i) {
      const float wave = 0.5F + 0.5F * std::sin(kTwoPi * 0.45F * time_ - 0.55F * static_cast<float>(i));
      list.Add(Glow(lamps[i], 70, {1, 0.85F, 0.45F, 0.12F + 0.3F * wave}, 8));
    }
  }
  // The light running down to the chosen lamp: a lamp lit as the
  // roulette lights one, the one it has just left fading behind it.
  if (const int at = ChaserLamp(); at >= 0 && static_cast<std::size_t>(at) < lamps.size()) {
    const int n = static_cast<int>(lamps.size());
    const float into = std::clamp(chase_time_ / kChaseSteps[chase_step_], 0.0F, 1.0F);
    if (chase_step_ > 0) {
      const Vec2 left = lamps[static_cast<std::size_t>((at - 1 + n) % n)];
      list.Add(Glow(left, 84, {1, 1, 1, 0.45F * (1 - into)}, 6, "lamp_on"));
    }
    const Vec2 on = lamps[static_cast<std::size_t>(at)];
    list.Add(Glow(on, 84, {1, 1, 1, 1}, 6, "lamp_on"));
    list.Add(Glow(on, 104, {1, 1, 1, 1}, 7, "lamp_ring"));
    list.Add(Glow(on, 120, {1, 1, 0.8F, 0.7F}, 8));
  }
  // The chosen lamps flash (a flash: not with reduce motion, where they just glow).
  if (flash_left_ > 0 && lights) {
    const bool on = ReduceMotion() || std::fmod(flash_left_, 0.18F) > 0.09F;
    if (on)
      for (std::size_t i = 0; i < lamps.size() && i < lights->_lightTriggers.size(); ++i)
        if (lights->_lightTriggers[i] && lights->_lightTriggers[i]->On)
          list.Add(Glow(lamps[i], 130, {1, 0.95F, 0.6F, 0.9F}, 8));
  }
  // The invitation: a hand bobbing over the button to tap, with a soft ring.
  if (Inviting()) {
    const float bob = 10.0F * std::sin(kTwoPi * 1.2F * time_);
    const float pulse = std::fmod(time_, 1.2F) / 1.2F;
    list.Add(Glow(invite_at_, 120 + 90 * pulse, {1, 1, 1, 0.5F * (1 - pulse)}, 44, "lamp_ring"));
    list.Add(Glow(invite_at_ + Vec2{30, -70 + bob}, 90, {1, 1, 1, 1}, 44, "hand_pointer"));
  }
}

}  // namespace game
