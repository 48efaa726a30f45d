#include "engine/debug/frame_stats.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::debug {
namespace {

class FrameStatsTest : public ::testing::Test {
 protected:
  void SetUp() override { FrameStats::Reset(); }
  void TearDown() override { FrameStats::Reset(); }
};

TEST_F(FrameStatsTest, MedianAndNinetyFifthPercentileOfTheRecentFrames) {
  EXPECT_EQ(FrameStats::Recent().frames, 0U) << "no frame yet";
  EXPECT_EQ(FrameStats::Recent().p95, 0.0);
  // 19 steady frames and one long one: the long one is the top 5 %, beyond the 95th.
  std::vector<double> one_slow(19, 1 / 60.0);
  one_slow.push_back(0.1);
  struct Case {
    const char* what;
    std::vector<double> frames;
    double median, p95;
  };
  const Case cases[] = {
      {"one frame", {0.020}, 0.020, 0.020},
      {"an even count takes the middle two", {0.010, 0.030}, 0.020, 0.030},
      {"one slow frame in twenty", one_slow, 1 / 60.0, 1 / 60.0},
      {"order does not matter", {0.050, 0.010, 0.030, 0.020, 0.040}, 0.030, 0.050},
  };
  for (const Case& c : cases) {
    FrameStats::Reset();
    for (const double f : c.frames) FrameStats::RecordFrame(f);
    const FrameStats::Spread s = FrameStats::Recent();
    EXPECT_EQ(s.frames, c.frames.size()) << c.what;
    EXPECT_NEAR(s.median, c.median, 1e-6) << c.what;
    EXPECT_NEAR(s.p95, c.p95, 1e-6) << c.what;
  }
}

TEST_F(FrameStatsTest, OnlyTheLastMinuteOfFramesCounts) {
  // A slow start (loading) is forgotten once a minute of steady frames follows.
  for (int i = 0; i < 500; ++i) FrameStats::RecordFrame(0.5);
  for (int i = 0; i < 3600; ++i) FrameStats::RecordFrame(1 / 60.0);
  const FrameStats::Spread s = FrameStats::Recent();
  EXPECT_EQ(s.frames, 3600U);
  EXPECT_NEAR(s.p95, 1 / 60.0, 1e-6);
  EXPECT_EQ(FrameStats::Frames(), 4100U);
  // Half a minute of slow frames shows at once.
  for (int i = 0; i < 1800; ++i) FrameStats::RecordFrame(0.05);
  EXPECT_NEAR(FrameStats::Recent().p95, 0.05, 1e-6);
}

}  // namespace
}  // namespace engine::debug
