#pragma once
// Steps every live tween once per tick: a TickSystem for the tweens phase.
// Tweens enlist themselves when they become live and leave when they stop;
// they are stepped in the order they became live. A tween that becomes live
// during the phase waits for the next tick.
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

namespace engine::tween {

class TweenRunner final : public TickSystem {
 public:
  void Tick(float delta_seconds) override;

  // Live tweens, for tests and benchmarks.
  static std::size_t LiveCount();

 private:
  friend class Tween;
  static void Enlist(Tween& tween);
  static void Delist(Tween& tween);
  static std::vector<Ref<Tween>>& Live();
};

}  // namespace engine::tween
