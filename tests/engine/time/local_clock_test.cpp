#include "engine/time/local_clock.h"

#include <chrono>
#include <ctime>

#include <gtest/gtest.h>

namespace {

using engine::LocalClock;

// Days from 0001-01-01 to the first of January of `year`, proleptic Gregorian.
std::int64_t DaysBeforeYear(std::int64_t year) {
  const std::int64_t y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

TEST(LocalClock, CountsFromYearOneInLocalTime) {
  EXPECT_EQ(LocalClock::kUnixEpochTicks, DaysBeforeYear(1970) * 86400 * LocalClock::kTicksPerSecond);
  // The same fine clock on both sides: std::time reads the kernel's coarse clock, which can
  // still show the previous second when the fine one has moved on.
  const auto seconds_now = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
  const std::time_t before = seconds_now();
  const std::int64_t ticks = LocalClock::SystemNowTicks();
  const std::time_t after = seconds_now();
  std::tm local{};
  localtime_r(&before, &local);
  const std::int64_t expected = LocalClock::kUnixEpochTicks + (before + local.tm_gmtoff) * LocalClock::kTicksPerSecond;
  EXPECT_GE(ticks, expected);
  EXPECT_LE(ticks, expected + (after - before + 1) * LocalClock::kTicksPerSecond);
}

TEST(LocalClock, ATestCanFixMoveAndReleaseIt) {
  LocalClock::Fix(1000);
  EXPECT_TRUE(LocalClock::fixed());
  EXPECT_EQ(LocalClock::NowTicks(), 1000);
  LocalClock::Advance(-400);  // set backwards
  EXPECT_EQ(LocalClock::NowTicks(), 600);
  LocalClock::Release();
  EXPECT_FALSE(LocalClock::fixed());
  EXPECT_GT(LocalClock::NowTicks(), DaysBeforeYear(2000) * 86400 * LocalClock::kTicksPerSecond);
}

TEST(LocalClock, DifferencesAndSumsOfStampsStayInRange) {
  constexpr std::int64_t kMin = LocalClock::kMinTicks, kMax = LocalClock::kMaxTicks;
  struct Case {
    std::int64_t a, b, between, plus;  // Between(a, b) = b - a, Plus(a, b) = a + b
  };
  const Case cases[] = {
      {100, 250, 150, 350},
      {250, 100, -150, 350},
      {kMin, 0, kMax, kMin},        // a stamp from the far past
      {kMin, 639'337'000'000'000'000, kMax, kMin + 639'337'000'000'000'000},
      {kMax, -1, kMin, kMax - 1},
      {0, kMin, kMin, kMin},
      {-1, kMax, kMax, kMax - 1},
      {kMax, kMax, 0, kMax},
      {kMin, kMin, 0, kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
    EXPECT_EQ(LocalClock::Between(c.a, c.b), c.between);
    EXPECT_EQ(LocalClock::Plus(c.a, c.b), c.plus);
  }
}

}  // namespace
