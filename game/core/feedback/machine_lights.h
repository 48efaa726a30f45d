#pragma once
// The machine's lights around the rules: at idle the marquee bulbs chase,
// the lamp targets breathe and the start button pulses, and after a while
// without input a hand invites a tap; during a bet all of it holds still so
// the roulette reads clearly. When the roulette stops, the lamps it chose
// are held out of sight while a light runs along the row, lamp by lamp,
// with a tick at each that slows until it comes to rest on the first chosen
// lamp; then the chosen lamps show and flash with the Stop button's
// multiplier. The lamps' own state (lit or dark, armed or not) and the
// multiplier are the roulette's alone, fixed at Stop as always: the run-down
// only draws over them and holds their light's alpha (a Panel on it).
#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"
#include "game/core/machine/light_manager.h"

namespace game {

class MachineLights final : public engine::Component, public engine::render::Drawable {
  MARBLE_COMPONENT(MachineLights)

 public:
  static inline MachineLights* Inst = nullptr;
  // Seconds without a touch or key before the hand comes.
  static constexpr float kInviteAfter = 6.0F;

  engine::Ref<LightManager> lights;
  engine::Ref<engine::Node> startButton;  // pulses on the idle menu
  engine::Ref<engine::Node> betButton;    // the hand points here in an open round
  engine::Ref<engine::Node> stopLabel;    // flashes with the chosen multiplier

  // The roulette has stopped: the chaser runs, then the lit lamps flash.
  void RouletteStopped();
  // The ball ended the bet: a run-down still going gives way at once, so
  // the lamp the ball is in shows what it is.
  void BetSettled();
  bool Inviting() const { return idle_seconds_ >= kInviteAfter && invite_target_ != nullptr; }
  bool Chasing() const { return chase_step_ >= 0; }
  // The lamp the run-down's light is on (-1: none).
  int ChaserLamp() const;
  // The chosen lamps are held out of sight (during the run-down).
  bool HoldingChosen() const { return holding_; }
  bool Flashing() const { return flash_left_ > 0; }

  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void CollectDraw(engine::render::DrawList& list) const override;

 private:
  enum class Mood : std::uint8_t { Idle, Ready, Betting };
  Mood CurrentMood() const;
  std::vector<engine::Vec2> LampPositions() const;
  void SetStartScale(float scale);
  void HoldChosen(bool hold);
  void EndChase(bool flash);

  float time_ = 0;
  float idle_seconds_ = 0;
  Mood mood_ = Mood::Idle;
  const engine::Node* invite_target_ = nullptr;
  engine::Vec2 invite_at_{};
  // invite_at_ was worked out for this node, at this place under its holder,
  // when the pose epoch was this.
  const engine::Node* invite_node_ = nullptr;
  const engine::Node* invite_holder_ = nullptr;
  engine::Vec3 invite_local_{};
  std::uint64_t invite_stamp_ = 0;
  // The chaser after a stop: the step it is on (-1: none), time on it, and
  // the lamp it ends on.
  int chase_step_ = -1;
  float chase_time_ = 0;
  int chase_end_ = 0;
  float flash_left_ = 0;
  bool start_scaled_ = false;
  bool holding_ = false;
};

MARBLE_SCENE_COMPONENT(MachineLights, (lights, startButton, betButton, stopLabel), ())

}  // namespace game
