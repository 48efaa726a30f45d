/*
 * Turns moments of play into sounds and screen effects, keeping no state of its own. Round events
 * arrive through OnRoundEvent, which picks one handler by kind; the machine and the screens call
 * the other public functions directly. Each handler looks up the sound manager, effect layer or
 * lights through their Inst pointers at the moment of the call, and a missing one drops just its
 * own part of the feedback.
 */
#include "game/core/feedback/feedback.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "game/core/feedback/button_feel.h"
#include "game/core/feedback/effect_layer.h"
#include "game/core/feedback/machine_lights.h"
#include "game/core/sound_manager.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"

namespace game::feedback {
namespace {

using engine::Color;
using engine::Vec2;

constexpr Color kGold{1, 0.85F, 0.3F, 1};
constexpr Color kWarm{1, 0.95F, 0.75F, 1};
constexpr Color kMissRed{1, 0.36F, 0.4F, 1};

void Play(const char* clip) {
  if (SoundManager::Inst) SoundManager::Inst->PlaySound(clip);
}

EffectLayer* Fx() { return EffectLayer::Inst; }

// Where the ball is now, on the screen.
Vec2 BallAt() {
  // Without a layer or a ball the effects fall back to the default Vec2, so callers need no check
  // of their own.
  const EffectLayer* fx = Fx();
  return fx && fx->ball ? EffectLayer::DesignOf(*fx->ball) : Vec2{};
}

void RoundOpened() { Play("insert"); }

void BetPlaced() {
  if (EffectLayer* fx = Fx(); fx && fx->betDisplay && EffectLayer::Shows())
    fx->Sparks(EffectLayer::DesignOf(*fx->betDisplay) + Vec2{-40, 0}, 4, kGold, 120);
}

// Plays nothing here: MachineLights sounds a tick itself at each later step of its run-down.
void RouletteStopped() {
  if (MachineLights::Inst) MachineLights::Inst->RouletteStopped();
}

void BetSettled() {
  if (MachineLights::Inst) MachineLights::Inst->BetSettled();
}

// The lights settle first, so lamps held dark by a run-down show again before the celebration.
// `balance` must already include `points`, since the roll-up starts at their difference: 5 points
// and a balance of 25 count from 20 to 25.
void Hit(std::int32_t points, std::int32_t balance, bool big) {
  BetSettled();
  Play(big ? "bigwin" : "new");
  EffectLayer* fx = Fx();
  if (!fx) return;
  const Vec2 at = BallAt();
  fx->Burst(at, kGold, big ? 1.6F : 1.0F);
  // A payout of 1 still sends 3 coins, and one of 50 sends 12.
  fx->FlyCoins(at, std::clamp(points, 3, 12));
  // The balance counts up to its new figure as the coins arrive.
  fx->RollUp(fx->coinTarget.get(), DataTableManager::GetTableString(str::kBalance) + " ", balance - points, balance, 0.9F);
  if (!big) return;
  fx->Shake(14, 0.7F);
  fx->CoinShower(40);
}

void Miss() {
  BetSettled();
  Play("miss");
  EffectLayer* fx = Fx();
  if (!fx) return;
  fx->Shake(5, 0.3F);
  fx->Drop(fx->betDisplay.get(), 26, 0.6F);
  // Sparks and cue share this reading, but only the cue is clamped: a ball at x 300 sparks there,
  // with its cue at 230.
  const Vec2 at = BallAt();
  fx->Sparks(at, 6, {0.6F, 0.6F, 0.7F, 1}, 90);
  // Over the lamp, kept clear of the screen's edges.
  fx->Cue(DataTableManager::GetTableString(str::kMissCue), {std::clamp(at.x, -230.0F, 230.0F), at.y + 90}, kMissRed, 52);
}

}  // namespace

void OnRoundEvent(const RoundEvent& e) {
  switch (e.kind) {
    case RoundEventKind::Opened: RoundOpened(); break;
    case RoundEventKind::BetInserted: BetPlaced(); break;
    case RoundEventKind::RouletteStopped: RouletteStopped(); break;
    case RoundEventKind::Hit: Hit(e.payout, e.balance, e.big); break;
    case RoundEventKind::Miss: Miss(); break;
    case RoundEventKind::CashedOut: Play("tickets"); break;
    case RoundEventKind::VideoCoins: AdRewardPaid(); break;
    default: break;
  }
}

void RouletteStep() { Play("tick"); }

void PlungerPulled(float /*share*/) { Play("pull"); }

void Launched() { Play("launch"); }

void PinTouched(const engine::Node& pin) {
  EffectLayer* fx = Fx();
  if (!fx || !EffectLayer::Shows()) return;
  const Vec2 at = EffectLayer::DesignOf(pin);
  fx->Flash(at, 40, kWarm, 0.2F);
  fx->Sparks(at, 3, kWarm, 150);
}

void DollBought() { Play("doll"); }

void StageUnlocked() { Play("unlock"); }

void FreeCoinArrived() { Play("freecoin"); }

void AdRewardPaid() { Play("reward"); }

void InstallButtonFeel() {
  // The lambda captures nothing and finds ButtonFeel at each press, so it holds no pointer that
  // could go stale. The log line and click come even when there is none.
  engine::ui::Button::SetPressObserver([](engine::ui::Button& button, bool pressed) {
    if (pressed) {
      // With the tick, so a test can line the press up with what was heard.
      engine::log::Info(fmt::format("button {} pressed at tick {}", button.node().name(), engine::Time::Frame()));
      Play("click");
    }
    if (ButtonFeel* feel = ButtonFeel::Inst) {
      if (pressed) feel->Pressed(button);
      else feel->Released(button);
    }
  });
}

}  // namespace game::feedback
