#pragma once
// Everything short-lived the main screen shows over the machine: sparks and
// glows, a lamp's burst, coins flying to the balance and a shower of coins,
// short text cues, nudges of a display, the screen's shake, and the ball's
// spin and fading trail. One layer on the main screen draws them all; it
// changes nothing the rules read: the shake shifts only what the screen
// draws (a ViewOffset: no node moves, so the physics cannot feel it), and a
// dropping display's node is put back where it was.
//
// Reduce motion (the setting) turns off shakes, flashes and the trail. In a
// run that can never show a picture (engine/render/pictures.h) the layer
// makes no particles, shakes nothing and follows no ball: only the label
// roll-ups and display drops, which move what others can read, go on.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"
#include "engine/ui/widget.h"

namespace game {

class EffectLayer final : public engine::Component, public engine::render::Drawable {
  MARBLE_COMPONENT(EffectLayer)

 public:
  static inline EffectLayer* Inst = nullptr;

  engine::Ref<engine::ui::ViewOffset> shakeTarget;  // what shakes (on the main screen)
  engine::Ref<engine::Node> ball;         // the ball whose spin and trail are drawn
  engine::Ref<engine::Node> coinTarget;   // where flying coins land (the balance)
  engine::Ref<engine::Node> betDisplay;   // the bet, which drops on a miss
  int depth = 45;                         // above the machine and its buttons, below windows
  int ballDepth = 12;                     // the ball's own depth: the trail goes under it
  int showerDepth = 186;                  // a big win's coins and cue: over the prize window

  // Positions are design pixels (the draw list's frame).
  void Sparks(engine::Vec2 at, int count, engine::Color color, float speed = 260);
  // A short glow; a flash, so none with reduce motion.
  void Flash(engine::Vec2 at, float size, engine::Color color, float seconds);
  // A lamp target bursting: a ring, a glow and sparks.
  void Burst(engine::Vec2 at, engine::Color color, float scale = 1);
  // `count` coins from `from` to the coin target (or `to` without one).
  void FlyCoins(engine::Vec2 from, int count);
  // Coins falling from the top of the screen.
  void CoinShower(int count);
  // Text that rises and fades: colour markup is not read. `over` puts it
  // over the prize window (a big win's cue).
  void Cue(std::string text, engine::Vec2 at, engine::Color color, float size, float seconds = 1.1F, bool over = false);
  // Shakes the screen, decaying over `seconds`; none with reduce motion.
  void Shake(float pixels, float seconds);
  // Counts a label up from `from` to `to` over `seconds`, written as
  // `prefix` and the number; it steps aside as soon as anything else sets
  // the label (the last text is always the one its owner set).
  void RollUp(engine::Node* label, std::string prefix, std::int64_t from, std::int64_t to, float seconds);
  bool Rolling() const { return !rolls_.empty(); }
  // Drops a display by `pixels` and lets it spring back over `seconds`.
  void Drop(engine::Node* display, float pixels, float seconds);
  // The lamps of the roulette: glows drawn over them (flashes of the chosen
  // multiplier, the chaser that slows to a stop) are asked for by others.

  // The screen's offset from its place right now (zero when still).
  engine::Vec2 ShakeOffset() const { return shake_offset_; }
  bool Shaking() const { return shake_left_ > 0; }
  std::size_t ParticleCount() const { return particles_.size(); }

  static engine::Vec2 DesignOf(const engine::Node& node);
  // Whether what it draws can be seen in this run: callers skip working out
  // where an effect goes when it cannot.
  static bool Shows();

  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void CollectDraw(engine::render::DrawList& list) const override;

 private:
  enum class Kind : std::uint8_t { Spark, Glow, Ring, Coin, FlyingCoin, Text };
  struct Particle {
    Kind kind = Kind::Spark;
    engine::Vec2 pos{};
    engine::Vec2 vel{};
    engine::Vec2 from{};
    engine::Vec2 to{};
    float age = 0;
    float life = 1;
    float delay = 0;
    float size = 16;
    float rotation = 0;
    float spin = 0;
    float gravity = 0;
    engine::Color color{};
    std::string text;
    bool over = false;  // drawn over the prize window
  };
  struct Nudge {
    engine::Ref<engine::Node> node;
    engine::Vec3 home{};
    float age = 0;
    float seconds = 0.5F;
    float pixels = 20;
  };
  struct Roll {
    engine::Ref<engine::Node> label;
    std::string prefix;
    std::int64_t from = 0, to = 0;
    float age = 0, seconds = 0.8F;
    std::string written;  // what the roll last put there ("" before its first step)
    std::string final;    // the owner's text, once it has set it
  };
  void StepRolls(float dt);
  void StepBall(float dt);
  void StepShake(float dt);
  void StopShake();

  std::vector<Particle> particles_;
  std::vector<Nudge> nudges_;
  std::vector<Roll> rolls_;
  // Shake.
  float shake_left_ = 0;
  float shake_total_ = 0;
  float shake_pixels_ = 0;
  engine::Vec2 shake_offset_{};
  // The ball: where it was, how far it has turned, where it has been.
  bool ball_seen_ = false;
  const engine::Node* ball_node_ = nullptr;  // the ball node last looked at
  std::uint64_t ball_stamp_ = 0;             // Node::PoseEpoch() then
  engine::Vec2 ball_last_{};
  float ball_angle_ = 0;
  std::vector<engine::Vec2> trail_;
};

MARBLE_SCENE_COMPONENT(EffectLayer, (shakeTarget, ball, coinTarget, betDisplay, depth, ballDepth, showerDepth), ())

}  // namespace game
