#include "game/services/xgui.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/debug/frame_stats.h"
#include "engine/debug/gui.h"
#include "engine/time/time.h"
#include "game/services/simple_fps_cal.h"

namespace {

using game::XGUI;
using game::XGUIAbstract;

class XGUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    XGUIAbstract::Reset();
    engine::debug::FrameStats::Reset();
  }
  void TearDown() override {
    XGUIAbstract::Reset();
    engine::debug::FrameStats::Reset();
  }
};

TEST_F(XGUITest, TimePassedSetterCountsPhysicsStepsAndZeroResets) {
  const float step = static_cast<float>(engine::Time::kTickSeconds);
  EXPECT_FLOAT_EQ(XGUIAbstract::fixedDeltaTime(), step);
  XGUIAbstract::timePassed(123);  // the value itself is not stored
  XGUIAbstract::timePassed(XGUIAbstract::timePassed() + 1);
  EXPECT_FLOAT_EQ(XGUIAbstract::timePassed(), 2 * step);
  XGUIAbstract::timePassed(0);
  EXPECT_FLOAT_EQ(XGUIAbstract::timePassed(), 0);
}

TEST_F(XGUITest, RateIsMeasuredOnceTheIntervalHasPassedCountingFromStart) {
  XGUI::_interval = 1;
  EXPECT_EQ(XGUI::calculateFPS(), "0.00");
  for (int i = 0; i < 61; ++i) engine::debug::FrameStats::RecordFrame(1 / 60.0);
  // Sixty float steps of 1/60 add up to just under one second: not yet.
  for (int i = 0; i < 60; ++i) XGUIAbstract::timePassed(1);
  EXPECT_EQ(XGUI::calculateFPS(), "0.00");
  XGUIAbstract::timePassed(1);
  // 61 frames in 61 steps; framesPassed started at 0, so all of them count.
  EXPECT_EQ(XGUI::calculateFPS(), "60.00");
  EXPECT_EQ(XGUIAbstract::framesPassed, 61);
  EXPECT_FLOAT_EQ(XGUIAbstract::timePassed(), 0);
  // A zero interval never divides by zero time.
  XGUI::_interval = 0;
  EXPECT_EQ(XGUI::calculateFPS(), "60.00");
}

TEST_F(XGUITest, SimpleFPSCalDrawsTheRateInTheOverlay) {
  engine::Engine engine;
  engine::debug::Overlay overlay;
  overlay.SetEnabled(true);
  engine.scene().CreateNode("Rate").AddComponent<game::SimpleFPSCal>();
  for (int i = 0; i < 181; ++i) {  // just past three seconds (float steps), one frame per tick
    engine.Tick();
    engine::debug::FrameStats::RecordFrame(engine::Time::kTickSeconds);
  }
  const auto& items = overlay.Draw(engine.scene()).items();
  ASSERT_EQ(items.size(), 1U);
  ASSERT_FALSE(items[0].text.pieces.empty());
  EXPECT_EQ(items[0].text.pieces[0].text, "60.00");
  EXPECT_FLOAT_EQ(XGUI::_interval, 3);
}

}  // namespace
