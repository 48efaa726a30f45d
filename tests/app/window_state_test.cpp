// The window opens as it was at the last quit: size, place and full screen,
// across starts of the real session on SDL's dummy video driver.
#include "app/window_state.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "app/run_modes.h"
#include "app/session.h"
#include "engine/platform/window.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::platform::WindowPlacement;

// One windowed start on `dir`: `during` runs after the first frame; returns the placement the window
// opened with.
WindowPlacement Start(const fs::path& dir, const std::string& window_size,
                      const std::function<void(engine::platform::Window&)>& during = {}) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  app::RunSettings settings;
  settings.data_dir = dir.string();
  settings.window_size = window_size;
  settings.frames = 4;
  app::Session session(settings, app::PickRunMode(settings), std::chrono::steady_clock::now());
  EXPECT_TRUE(session.Start());
  if (!session.window()) return {};
  const WindowPlacement opened = session.window()->placement();
  if (session.Frame() && during) {
    during(*session.window());
    while (session.Frame()) {
    }
  }
  EXPECT_EQ(session.Finish(), 0);
  return opened;
}

void PressAltEnter() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_RETURN;
  e.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&e);
}

TEST(WindowState, SizePlaceAndFullScreenAreKeptAcrossStarts) {
  testing_support::TempDir dir;
  // First start: a size asked for, the window moved, then Alt+Enter.
  Start(dir.path(), "400x700", [](engine::platform::Window& w) {
    SDL_SetWindowPosition(w.sdl_window(), 30, 40);
    PressAltEnter();
  });
  ASSERT_TRUE(fs::exists(dir.path() / app::kWindowStateFile));
  // Second start, nothing asked: full screen, and the size and place it had before full screen.
  WindowPlacement opened = Start(dir.path(), "", [](engine::platform::Window& w) {
    EXPECT_TRUE(w.fullscreen());
    PressAltEnter();  // back to the window
  });
  EXPECT_TRUE(opened.fullscreen);
  EXPECT_EQ(opened.width, 400);
  EXPECT_EQ(opened.height, 700);
  ASSERT_TRUE(opened.x && opened.y);
  EXPECT_EQ(*opened.x, 30);
  EXPECT_EQ(*opened.y, 40);
  // Third: out of full screen again, same size.
  opened = Start(dir.path(), "");
  EXPECT_FALSE(opened.fullscreen);
  EXPECT_EQ(opened.width, 400);
  EXPECT_EQ(opened.height, 700);
  // A size asked for wins over the kept one.
  opened = Start(dir.path(), "300x500");
  EXPECT_EQ(opened.width, 300);
  EXPECT_FALSE(opened.fullscreen);
}

TEST(WindowState, ADamagedFileOpensTheDefaultWindowAndIsRewritten) {
  testing_support::TempDir dir;
  fs::create_directories(dir.path());
  std::ofstream(dir.path() / app::kWindowStateFile) << "width = -5\nheight = 9x\nx = 3\nfullscreen = maybe\n\x01=\n";
  const WindowPlacement opened = Start(dir.path(), "");
  EXPECT_GT(opened.width, 0) << "the default size";
  EXPECT_FALSE(opened.fullscreen);
  const WindowPlacement kept = app::LoadWindowPlacement();
  EXPECT_EQ(kept.width, opened.width) << "the quit wrote a good file";
}

}  // namespace
