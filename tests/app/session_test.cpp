// The session a host drives: every call returns after one frame, so a host
// that is called once per display frame can run the game.
#include "app/session.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/run_modes.h"
#include "engine/core/engine.h"
#include "engine/render/pictures.h"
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

// Work that only feeds pictures is skipped in a run that can take none, so
// every way a run can show or take a picture must count, and nothing else.
TEST(Session, KnowsFromItsStartWhetherAnyPictureCanBeSeen) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  struct Case {
    const char* what;
    bool headless;
    std::int64_t autoplay;
    bool screenshot;
    const char* script;  // nullptr: none
    bool pictures;
  };
  const Case cases[] = {
      {"a window", false, 0, false, nullptr, true},
      {"headless frames", true, 0, false, nullptr, false},
      {"headless frames with a picture at the end", true, 0, true, nullptr, true},
      {"self-play", true, 5, false, nullptr, false},
      {"self-play with a picture at the end", true, 5, true, nullptr, true},
      {"a script of taps", true, 0, false, "wait 2\ntap Start/Start\n", false},
      {"a script taking a picture late", true, 0, false, "wait 30\nscreenshot late.png\n", true},
      {"a script writing out the texts", true, 0, false, "wait 2\ntexts seen.txt\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    app::RunSettings settings;
    settings.data_dir = (dir.path() / "data").string();
    settings.headless = c.headless;
    settings.autoplay = c.autoplay;
    settings.seed = 1;
    settings.frames = c.autoplay > 0 ? -1 : 3;
    if (c.screenshot) settings.screenshot = (dir.path() / "end.png").string();
    if (c.script) {
      settings.script = (dir.path() / "input.txt").string();
      std::ofstream(settings.script) << c.script;
    }
    app::Session session(settings, app::PickRunMode(settings), std::chrono::steady_clock::now());
    ASSERT_TRUE(session.Start());
    EXPECT_EQ(engine::render::PicturesPossible(), c.pictures);
    session.Finish();
    EXPECT_TRUE(engine::render::PicturesPossible()) << "a finished run leaves the next to decide";
  }
}

}  // namespace
