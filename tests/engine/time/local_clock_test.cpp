#include "engine/time/local_clock.h"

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
  const std::time_t before = std::time(nullptr);
  const std::int64_t ticks = LocalClock::SystemNowTicks();
  const std::time_t after = std::time(nullptr);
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

}  // namespace
