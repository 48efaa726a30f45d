#include "engine/random/random.h"

#include <atomic>
#include <chrono>
#include <algorithm>
#include <cmath>

namespace engine::random {
namespace {

// splitmix64: turns any 64-bit seed (0 included) into well-mixed words, the
// seeding its authors recommend for xoshiro.
uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// A seed nobody else gets: the clock alone would hand two generators made in
// the same tick the same stream, so a counter is mixed in.
uint64_t FreshClockSeed() {
  static std::atomic<uint64_t> counter{0};
  const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto wall = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  uint64_t mix = now ^ Rotl(wall, 32) ^ (counter.fetch_add(1) * 0xD1B54A32D192ED03ull);
  return SplitMix64(mix);
}

struct SeedState {
  std::optional<uint64_t> seed;
  uint64_t sub_seed_state = 0;  // splitmix64 state for ClockSeeded in a seeded run
};

SeedState& Seeds() {
  static SeedState state;
  return state;
}

}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t sm = seed;
  for (auto& word : state_) word = SplitMix64(sm);
}

// xoshiro256** 1.0 (Blackman and Vigna).
uint64_t Random::NextU64() {
  const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

int Random::Range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  // Lemire's multiply-and-reject: unbiased, and one multiply in the common case.
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(max_exclusive) - min);
  uint64_t m = (NextU64() >> 32) * span;
  if (static_cast<uint32_t>(m) < span) {
    const uint32_t threshold = (0u - span) % span;
    while (static_cast<uint32_t>(m) < threshold) m = (NextU64() >> 32) * span;
  }
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

float Random::Range(float min, float max_inclusive) {
  return detail::ScaleToClosedRange(NextU64(), min, max_inclusive);
}

double Random::Value01() {
  return static_cast<double>(NextU64() >> 11) * 0x1.0p-53;
}

namespace detail {

float ScaleToClosedRange(uint64_t bits, float min, float max_inclusive) {
  // 2^24 evenly spaced steps from 0 to 1, both ends included: a float's
  // precision, so the ends come up as often as any other step.
  constexpr double kSteps = static_cast<double>((1u << 24) - 1);
  const double unit = static_cast<double>(bits >> 40) / kSteps;
  const double value = min + (static_cast<double>(max_inclusive) - min) * unit;
  const float lo = std::fmin(min, max_inclusive);
  const float hi = std::fmax(min, max_inclusive);
  if (std::isnan(value)) return min;
  return std::clamp(static_cast<float>(value), lo, hi);
}

}  // namespace detail

Random& Shared() {
  static Random shared(FreshClockSeed());
  return shared;
}

Random ClockSeeded() {
  SeedState& seeds = Seeds();
  if (seeds.seed) return Random(SplitMix64(seeds.sub_seed_state));
  return Random(FreshClockSeed());
}

void SetSeed(uint64_t seed) {
  SeedState& seeds = Seeds();
  seeds.seed = seed;
  // A different start than the shared generator's, so the first ClockSeeded
  // generator does not replay the shared stream.
  seeds.sub_seed_state = seed ^ 0x6A09E667F3BCC908ull;
  Shared().Seed(seed);
}

std::optional<uint64_t> GetSeed() { return Seeds().seed; }

void ClearSeed() { Seeds().seed.reset(); }

}  // namespace engine::random
