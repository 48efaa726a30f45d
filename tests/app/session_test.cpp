// The session a host drives: every call returns after one frame, so a host
// that is called once per display frame can run the game.
#include "app/session.h"

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/run_modes.h"
#include "engine/core/engine.h"
#include "tests/support/test_support.h"

namespace {

TEST(Session, WindowedFrameReturnsAfterEachFrameAndEndsAtTheTickAsked) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing_support::TempDir dir;
  app::RunSettings settings;
  settings.data_dir = dir.path().string();
  settings.frames = 12;
  app::Session session(settings, app::PickRunMode(settings), std::chrono::steady_clock::now());
  ASSERT_TRUE(session.Start());
  ASSERT_NE(session.window(), nullptr);
  int frames = 0;
  std::uint64_t ticks = session.engine().ticks_run();
  for (bool more = true; more; ++frames) {
    more = session.Frame();
    const std::uint64_t now = session.engine().ticks_run();
    // A frame runs what real time asks for and no more than the catch-up bound: it never loops to the end.
    EXPECT_LE(now - ticks, 4U) << "frame " << frames;
    ticks = now;
    if (more) session.WaitForNextFrame();
    ASSERT_LT(frames, 1000) << "the run did not end";
  }
  EXPECT_GT(frames, 3);
  EXPECT_EQ(session.engine().ticks_run(), 12U);
  EXPECT_FALSE(session.Frame()) << "a finished run stays finished";
  EXPECT_EQ(session.Finish(), 0);
  EXPECT_EQ(session.Finish(), 0) << "finishing twice is one quit";
}

}  // namespace
