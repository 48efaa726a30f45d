// The windowed frame on SDL's dummy video driver: an unchanged picture is not
// drawn again, and an unfocused window stops the simulation once the game has
// seen the focus go.
#include "engine/platform/main_loop.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/platform/sdl_session.h"
#include "engine/platform/window.h"
#include "engine/render/sdl_renderer.h"
#include "tests/engine/render/render_test_support.h"

namespace {

using engine::platform::WindowedFrames;

class WindowedFramesTest : public testing::Test {
 public:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    sdl_ = engine::platform::SdlSession::Start(engine::platform::SdlSession::Mode::Window, &error);
    ASSERT_TRUE(sdl_) << error;
    engine::platform::WindowOptions options;
    options.width = 180;
    options.height = 320;
    window_ = engine::platform::Window::Open(options, &error);
    ASSERT_TRUE(window_) << error;
    renderer_ = std::make_unique<engine::render::SdlRenderer>(window_->renderer());
    drawable_ = &engine_.scene().CreateNode("Box").AddComponent<render_test::ItemsDrawable>();
    drawable_->items = {render_test::Rect({0, 0}, {100, 100}, {1, 0, 0, 1})};
    frames_ = std::make_unique<WindowedFrames>(engine_, *window_, *renderer_, nullptr, engine::platform::LoopOptions{});
  }
  void TearDown() override {
    frames_.reset();
    renderer_.reset();
    window_.reset();
    sdl_.reset();
  }
  void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    e.window.windowID = SDL_GetWindowID(window_->sdl_window());
    SDL_PushEvent(&e);
  }
  // Frames (with their waits) until `until` holds, at most `most`; whether it came.
  template <typename F>
  bool RunUntil(F until, int most = 200) {
    for (int i = 0; i < most; ++i) {
      if (until()) return true;
      EXPECT_TRUE(frames_->Frame());
      frames_->WaitForNextFrame();
    }
    return until();
  }

  std::unique_ptr<engine::platform::SdlSession> sdl_;
  std::unique_ptr<engine::platform::Window> window_;
  std::unique_ptr<engine::render::SdlRenderer> renderer_;
  engine::Engine engine_;
  render_test::ItemsDrawable* drawable_ = nullptr;
  std::unique_ptr<WindowedFrames> frames_;
};

TEST_F(WindowedFramesTest, AnUnchangedPictureIsNotDrawnAgainAndAnyChangeIs) {
  ASSERT_TRUE(frames_->Frame());
  EXPECT_EQ(frames_->frames_drawn(), 1U);
  // The same items: ticks go on, nothing is drawn, and the loop slows to the idle rate.
  const std::uint64_t ticks = engine_.ticks_run();
  ASSERT_TRUE(RunUntil([&] { return engine_.ticks_run() >= ticks + 6; }));
  EXPECT_EQ(frames_->frames_drawn(), 1U);
  EXPECT_TRUE(frames_->idle());
  struct Change {
    const char* what;
    void (*make)(WindowedFramesTest&);
  };
  const Change changes[] = {
      {"a colour", [](WindowedFramesTest& t) { t.drawable_->items[0].rect.color.g = 0.5F; }},
      {"a new item", [](WindowedFramesTest& t) { t.drawable_->items.push_back(render_test::Rect({9, 9}, {5, 5}, {0, 0, 1, 1})); }},
      {"the node hidden", [](WindowedFramesTest& t) { t.engine_.scene().Find("Box")->SetActive(false); }},
      {"the window exposed", [](WindowedFramesTest& t) { t.PushWindowEvent(SDL_WINDOWEVENT_EXPOSED); }},
      {"the window resized", [](WindowedFramesTest& t) { SDL_SetWindowSize(t.window_->sdl_window(), 200, 360); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const std::uint64_t drawn = frames_->frames_drawn();
    change.make(*this);
    ASSERT_TRUE(frames_->Frame());
    EXPECT_EQ(frames_->frames_drawn(), drawn + 1);
    EXPECT_FALSE(frames_->idle());
    ASSERT_TRUE(frames_->Frame());
    EXPECT_EQ(frames_->frames_drawn(), drawn + 1) << "then nothing more until the next change";
  }
}

TEST_F(WindowedFramesTest, UnfocusedTheSimulationWaitsOnceTheGameHasSeenTheLoss) {
  ASSERT_TRUE(RunUntil([&] { return engine_.ticks_run() >= 3; }));
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  // A tick still runs to hand the game the loss.
  ASSERT_TRUE(RunUntil([&] { return !engine_.focused(); }));
  const std::uint64_t ticks = engine_.ticks_run();
  const std::uint64_t drawn = frames_->frames_drawn();
  drawable_->items[0].rect.color.b = 1;  // even a change is not drawn while away
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(frames_->Frame());
    frames_->WaitForNextFrame();
  }
  EXPECT_EQ(engine_.ticks_run(), ticks) << "no tick while unfocused";
  EXPECT_EQ(frames_->frames_drawn(), drawn) << "nothing new drawn while unfocused";
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(RunUntil([&] { return engine_.ticks_run() > ticks; }));
  EXPECT_TRUE(engine_.focused());
  EXPECT_LE(engine_.ticks_run(), ticks + 4) << "the time away is not caught up";
  EXPECT_GT(frames_->frames_drawn(), drawn);
}

TEST_F(WindowedFramesTest, ARunThatEndsOnItsFirstTicksStillShowsAFrame) {
  // A start slow enough that the first look already owes the last tick (a
  // loaded machine): the run would otherwise end with nothing ever shown.
  engine::platform::LoopOptions options;
  options.max_ticks = 1;
  frames_ = std::make_unique<WindowedFrames>(engine_, *window_, *renderer_, nullptr, options);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  int looks = 0;
  while (frames_->Frame() && looks < 100) ++looks;
  EXPECT_EQ(engine_.ticks_run(), 1U);
  EXPECT_EQ(frames_->frames_drawn(), 1U);
}

}  // namespace
