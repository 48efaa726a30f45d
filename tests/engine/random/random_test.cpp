/*
 * Checks exact outputs for fixed seeds, the bounds and spread of ranges, and the global seed
 * behind Shared and ClockSeeded. The statistical tests use fixed seeds, so their tolerances cannot
 * fail by chance from one run to the next. The global seed outlives a test, so each test that
 * depends on it sets or clears it first.
 */
#include "engine/random/random.h"

#include <climits>
#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::random::Random;

// Seeded runs must replay on every machine and standard library, so the
// stream itself is pinned (values from an independent reference
// implementation of splitmix64 + xoshiro256** and of the range mapping).
TEST(Random, SeededStreamIsPinned) {
  Random raw(42);
  EXPECT_EQ(raw.NextU64(), 0x15780b2e0c2ec716ull);
  EXPECT_EQ(raw.NextU64(), 0x6104d9866d113a7eull);
  EXPECT_EQ(raw.NextU64(), 0xae17533239e499a1ull);

  Random ranged(7);
  std::vector<int> drawn;
  for (int i = 0; i < 8; ++i) drawn.push_back(ranged.Range(0, 100));
  EXPECT_EQ(drawn, (std::vector<int>{70, 27, 83, 98, 99, 87, 6, 10}));
}

TEST(Random, IntRangeExcludesUpperEndAndCoversTheRest) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {{0, 1}, {0, 10}, {-5, 5}, {1, 99}, {-500, 350}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}};
  Random rng(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
    std::map<int, int> seen;
    for (int i = 0; i < 20000; ++i) {
      const int v = rng.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      ++seen[v];
    }
    const long long span = static_cast<long long>(c.max) - c.min;
    // With 20000 draws over at most 10 values here, each is expected at least 2000 times, so a
    // missing one means it cannot be reached. The wider spans get only the bounds check.
    if (span <= 20) {
      EXPECT_EQ(static_cast<long long>(seen.size()), span);  // every value turns up
    }
  }
}

TEST(Random, IntRangeWithEmptyOrReversedBoundsGivesMin) {
  Random rng(2);
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Range(7, 3), 7);
  EXPECT_EQ(rng.Range(INT_MAX, INT_MIN), INT_MAX);
}

// The span is 2^32 - 1, too large for an int, so a signed subtraction of the bounds would
// overflow. Only the excluded upper end needs a check, since no int lies below INT_MIN.
TEST(Random, IntRangeSpanningAllIntsStaysInside) {
  Random rng(3);
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    const int v = rng.Range(INT_MIN, INT_MAX);
    ASSERT_NE(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, IntRangeIsUniform) {
  Random rng(4);
  int counts[6] = {};
  for (int i = 0; i < 60000; ++i) ++counts[rng.Range(0, 6)];
  // The standard deviation of a count is about 91, so 500 allows over five of them and still
  // catches a real bias.
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  using engine::random::detail::ScaleToClosedRange;
  struct Case {
    float min, max;
  };
  const Case cases[] = {{-0.1f, 0.1f}, {0.0f, 1.0f}, {-500.0f, 349.0f}, {3.0f, 3.0f}, {1e-7f, 1e7f}};
  // The smallest and largest raw draws must land exactly on the two ends, with no rounding past
  // them; 2^63 is the halfway draw.
  const uint64_t lowest = 0, highest = ~0ull, middle = 1ull << 63;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
    EXPECT_EQ(ScaleToClosedRange(lowest, c.min, c.max), c.min);
    EXPECT_EQ(ScaleToClosedRange(highest, c.min, c.max), c.max);
    const float mid = ScaleToClosedRange(middle, c.min, c.max);
    EXPECT_GE(mid, c.min);
    EXPECT_LE(mid, c.max);
  }
  // Swapped ends still give a value between them.
  EXPECT_EQ(ScaleToClosedRange(lowest, 1.0f, -1.0f), 1.0f);
  EXPECT_EQ(ScaleToClosedRange(highest, 1.0f, -1.0f), -1.0f);
}

TEST(Random, FloatRangeAndValue01StayInside) {
  Random rng(5);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const float f = rng.Range(-0.1f, 0.1f);
    ASSERT_GE(f, -0.1f);
    ASSERT_LE(f, 0.1f);
    const double d = rng.Value01();
    ASSERT_GE(d, 0.0);
    // Unlike the float range, Value01 leaves out its upper end.
    ASSERT_LT(d, 1.0);
    sum += d;
  }
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

// Entries 0 to 2 come from the shared stream, 3 to 5 are the first draws of three separate
// ClockSeeded generators. The comparisons by index below rely on this layout.
std::vector<uint64_t> DrawSeededRun() {
  std::vector<uint64_t> out;
  for (int i = 0; i < 3; ++i) out.push_back(engine::random::Shared().NextU64());
  for (int g = 0; g < 3; ++g) {
    Random own = engine::random::ClockSeeded();
    out.push_back(own.NextU64());
  }
  return out;
}

TEST(Random, SetSeedMakesSharedAndClockSeededReplay) {
  engine::random::SetSeed(1234);
  EXPECT_EQ(engine::random::GetSeed(), 1234u);
  const std::vector<uint64_t> first = DrawSeededRun();
  engine::random::SetSeed(1234);
  EXPECT_EQ(DrawSeededRun(), first);

  // Each ClockSeeded generator gets its own sub-seed, and none replays the shared stream.
  EXPECT_NE(first[3], first[4]);
  EXPECT_NE(first[4], first[5]);
  EXPECT_NE(first[3], first[0]);

  engine::random::SetSeed(1235);
  EXPECT_NE(DrawSeededRun(), first);
  // Leaves no seed behind for whatever test runs next in the process.
  engine::random::ClearSeed();
  EXPECT_FALSE(engine::random::GetSeed().has_value());
}

TEST(Random, UnseededClockSeededGeneratorsDiffer) {
  engine::random::ClearSeed();
  // Made back to back, within one clock tick: the streams must still differ.
  Random a = engine::random::ClockSeeded();
  Random b = engine::random::ClockSeeded();
  EXPECT_NE(a.NextU64(), b.NextU64());
}

}  // namespace
