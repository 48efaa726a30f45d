#pragma once
// The effects' own random stream. Sparks, coin showers and shakes must never
// draw from the shared generator (or from the sequence of clock-seeded
// generators), or they would change the game's results: a seeded run gives
// the same report with the effects as without them. Seeded from the
// program's seed when there is one, so a seeded run also looks the same.
#include <chrono>

#include "engine/random/random.h"

namespace game {

inline engine::random::Random& FxRandom() {
  static engine::random::Random fx = [] {
    const auto seed = engine::random::GetSeed();
    return engine::random::Random(
        seed ? *seed ^ 0x9E3779B97F4A7C15ULL
             : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  }();
  return fx;
}

}  // namespace game
