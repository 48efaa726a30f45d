/*
 * Keeps one shared list of live tweens, where a tween's runner_slot_ is its index, or -1 when it
 * is off the list. Enlist appends and Delist empties a slot without shifting the others, so tweens
 * can start and stop while Tick is stepping them. Tick closes the gaps and renumbers the slots
 * afterwards.
 */
#include "engine/tween/tween_runner.h"

namespace engine::tween {

std::vector<Ref<Tween>>& TweenRunner::Live() {
  static std::vector<Ref<Tween>> live;
  return live;
}

void TweenRunner::Enlist(Tween& tween) {
  if (tween.runner_slot_ >= 0) return;
  auto& live = Live();
  tween.runner_slot_ = static_cast<int>(live.size());
  live.emplace_back(&tween);
}

void TweenRunner::Delist(Tween& tween) {
  auto& live = Live();
  const int slot = tween.runner_slot_;
  if (slot >= 0 && static_cast<std::size_t>(slot) < live.size() && live[slot].get() == &tween) live[slot].Reset();
  tween.runner_slot_ = -1;
}

std::size_t TweenRunner::LiveCount() {
  std::size_t n = 0;
  for (const auto& t : Live())
    if (t) ++n;
  return n;
}

void TweenRunner::Tick(float delta_seconds) {
  auto& live = Live();
  const std::size_t count = live.size();
  // Goes by index because Advance may enlist a tween and make the vector reallocate, which would
  // break iterators.
  for (std::size_t i = 0; i < count; ++i) {
    Tween* t = live[i].get();
    if (t == nullptr || t->runner_slot_ != static_cast<int>(i) || !t->IsActiveAndEnabled()) continue;
    t->Advance(delta_seconds);
  }
  // Close the gaps left by tweens that stopped, keeping the order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < live.size(); ++i) {
    Tween* t = live[i].get();
    if (t == nullptr || t->runner_slot_ != static_cast<int>(i)) continue;
    t->runner_slot_ = static_cast<int>(kept);
    live[kept++] = live[i];
  }
  live.resize(kept);
}

}  // namespace engine::tween
