#pragma once
// Random numbers for the whole program: one shared generator, and fresh
// generators "seeded from the clock" for code that wants its own stream.
//
// Determinism: with a seed set through SetSeed (the app does this for
// --seed before anything draws), the shared generator and every generator
// handed out by ClockSeeded come from that seed alone, so a seeded run
// draws the same numbers on every machine. The engine is xoshiro256**
// seeded through splitmix64, and the mapping to ranges is our own: the
// std distributions are not used because their output differs between
// standard libraries.
//
// Main thread only, like the rest of the engine.
#include <cstdint>
#include <optional>

namespace engine::random {

class Random {
 public:
  // A generator with the fixed seed 0; prefer Random(seed) or ClockSeeded().
  Random() : Random(0) {}
  explicit Random(uint64_t seed) { Seed(seed); }

  // Restarts the stream: two generators given the same seed draw the same.
  void Seed(uint64_t seed);

  // Next raw 64 bits.
  uint64_t NextU64();

  // Uniform integer in [min, max_exclusive); min when max_exclusive <= min.
  // Unbiased over the whole int range.
  int Range(int min, int max_exclusive);

  // Uniform float in [min, max_inclusive], both ends reachable. With the
  // ends swapped the result lies between them all the same.
  float Range(float min, float max_inclusive);

  // Uniform double in [0, 1).
  double Value01();

 private:
  uint64_t state_[4];
};

// The engine's shared generator.
Random& Shared();

// A new generator of its own. Unseeded runs seed it from the clock (two
// calls never get the same seed); after SetSeed each call gets the next
// seed of a sequence derived from the program's seed.
Random ClockSeeded();

// Fixes the program's seed: reseeds the shared generator and restarts the
// sequence of ClockSeeded seeds. Calling it again with the same value
// replays the same numbers.
void SetSeed(uint64_t seed);
std::optional<uint64_t> GetSeed();

// Back to clock seeding for later ClockSeeded calls (tests); the shared
// generator keeps its current stream.
void ClearSeed();

namespace detail {
// The float mapping of Random::Range, open for tests of its two ends: the top
// 24 bits of `bits` pick one of 2^24 evenly spaced values from min to
// max_inclusive.
float ScaleToClosedRange(uint64_t bits, float min, float max_inclusive);
}  // namespace detail

}  // namespace engine::random
