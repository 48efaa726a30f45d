#pragma once
// Fixed, platform-independent randomness: every "random" choice in the
// generated art and sound comes from here, seeded by constants or ids, so
// the output bytes are the same on every run and every machine.
#include <cstdint>

namespace assetgen {

inline std::uint64_t Mix64(std::uint64_t x) {
  // splitmix64 finaliser.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

inline std::uint32_t Hash2(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  const std::uint64_t k = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) ^
                          static_cast<std::uint32_t>(y) ^ (static_cast<std::uint64_t>(seed) * 0x632BE59BD9B4E019ull);
  return static_cast<std::uint32_t>(Mix64(k) >> 32);
}

// Small deterministic generator (splitmix64 stream).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    return Mix64(state_);
  }
  // Uniform in [0, 1).
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  // Uniform integer in [lo, hi).
  int Int(int lo, int hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo);
    return lo + static_cast<int>(Next() % span);
  }
  bool Chance(float p) { return Unit() < p; }

 private:
  std::uint64_t state_;
};

// Smooth value noise in 0..1 with unit cells.
float ValueNoise(float x, float y, std::uint32_t seed);

}  // namespace assetgen
