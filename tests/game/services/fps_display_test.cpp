/*
 * Checks the frame-rate display: its start settings, its short log history, its smoothed frame
 * time and its handling of the log's one listener slot. Most tests add it to an inactive node, set
 * its flags, activate the node and tick once, because its start work happens in that first tick.
 * Frame times are fed in through FrameStats, whose state is shared across tests and is therefore
 * reset on both sides of each one.
 */
#include "game/services/fps_display.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/debug/frame_stats.h"
#include "engine/time/time.h"
#include "game/services/debug_log.h"

namespace {

using engine::log::Severity;
using game::FPSDisplay;

class FPSDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetStderrEnabled(false);
    engine::debug::FrameStats::Reset();
  }
  void TearDown() override {
    engine::log::SetListener(nullptr);
    engine::log::SetStderrEnabled(true);
    engine::debug::FrameStats::Reset();
  }
  // The flags are set while the node is inactive, so they are in place before the display starts.
  // With unuse the component is gone after the first tick, and the returned reference must not be
  // used then.
  FPSDisplay& Add(bool tfr = false, bool unuse = false) {
    auto& node = engine.scene().CreateNode("FPS");
    node.SetActive(false);
    auto& display = node.AddComponent<FPSDisplay>();
    display.TFR = tfr;
    display.UnUse = unuse;
    node.SetActive(true);
    return display;
  }
  engine::Engine engine;
};

TEST_F(FPSDisplayTest, StartSetsTheStyleAndListens) {
  // Starts from a different rate, so the 60 read below must come from the display.
  engine::Time::SetTargetFrameRate(30);
  auto& display = Add(/*tfr=*/true);
  engine.Tick();
  EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
  // The exact quotient is 25.6, and the int keeps 25.
  EXPECT_EQ(display.style.fontSize, 25);  // 1280 * 2 / 100
  EXPECT_FLOAT_EQ(display.rect.width, 720);
  EXPECT_FLOAT_EQ(display.rect.height, 25);
  engine::log::Error("boom");
  engine::log::Warning("careful");
  engine::log::Info("plain");
  ASSERT_EQ(display._log.size(), 3U);
  EXPECT_EQ(display._log[0], "[ERROR]boom\n");
  EXPECT_EQ(display._log[1], "[WARNING]careful\n");
  EXPECT_EQ(display._log[2], "plain\n");
}

TEST_F(FPSDisplayTest, KeepsTheLast31Lines) {
  FPSDisplay display;
  for (int i = 1; i <= 31; ++i) display.HandleLog(std::to_string(i), "", Severity::Info);
  EXPECT_EQ(display._log.size(), 31U);
  EXPECT_EQ(display._log.front(), "1\n");
  // The 32nd line pushes out the oldest, so the history stays at 31 and now begins with "2".
  display.HandleLog("32", "", Severity::Info);
  EXPECT_EQ(display._log.size(), 31U);
  EXPECT_EQ(display._log.front(), "2\n");
  EXPECT_EQ(display._log.back(), "32\n");
}

TEST_F(FPSDisplayTest, FrameTimeIsSmoothedAndShown) {
  auto& display = Add();
  EXPECT_EQ(display.RateText(), "0.0 ms (0 fps)");  // nothing timed yet
  // Recorded before the tick that reads it. One tick moves deltaTime a tenth of the way from 0 to
  // 0.02, which gives 0.002.
  engine::debug::FrameStats::RecordFrame(0.02);
  engine.Tick();
  EXPECT_FLOAT_EQ(display.deltaTime, 0.002F);
  // Set directly to test the text alone: 1/60 s is 16.67 ms, shown as 16.7.
  display.deltaTime = 1.0F / 60.0F;
  EXPECT_EQ(display.RateText(), "16.7 ms (60 fps)");
}

// Removed at start, it still registers once; the listener must then not
// reach the destroyed component, and the slot is given back.
TEST_F(FPSDisplayTest, UnusedDisplayIsRemovedAndLeavesNoListenerBehind) {
  Add(/*tfr=*/false, /*unuse=*/true);
  engine.Tick();
  // The node is still found; just its component has been removed.
  EXPECT_EQ(engine.scene().Find("FPS")->GetComponent<FPSDisplay>(), nullptr);
  EXPECT_FALSE(engine::log::GetListener());
  engine::log::Error("after removal");
}

// The program enables the frame-rate display, then the log panel: the panel
// must keep the log's one slot through the display's start in the next tick.
TEST_F(FPSDisplayTest, TheOverlayEnabledLastKeepsTheLog) {
  game::DebugLog::myLog.clear();
  auto& root = engine.scene().CreateNode("Overlays");
  // Inactive while the children are added, so both go live together when root is activated, the
  // display ahead of the panel.
  root.SetActive(false);
  auto& display = root.AddChild("FPS").AddComponent<FPSDisplay>();
  auto& panel = root.AddChild("Log").AddComponent<game::DebugLog>();
  panel.DebugActive = true;
  root.SetActive(true);
  engine.Tick();
  engine::log::Warning("who hears this");
  EXPECT_EQ(panel.output, "who hears this");
  EXPECT_TRUE(display._log.empty());
  // This fixture does not clear the static panel text, so the test does it at both ends.
  game::DebugLog::myLog.clear();
}

}  // namespace
