#pragma once
// Draws one frame offscreen into a PNG file: at the end of a headless run, or
// when a script asks. SDL starts with the first picture (in a windowed run it
// is already up).
#include <chrono>
#include <memory>
#include <string>

#include "app/run_settings.h"
#include "engine/render/screenshot.h"

namespace engine {
class Engine;
namespace debug {
class Overlay;
}
namespace platform {
class SdlSession;
}
}  // namespace engine

namespace app {

class Screenshots {
 public:
  Screenshots(engine::Engine& engine, engine::debug::Overlay& overlay, const RunSettings& settings,
              std::chrono::steady_clock::time_point started);
  ~Screenshots();
  Screenshots(const Screenshots&) = delete;
  Screenshots& operator=(const Screenshots&) = delete;

  // False (after saying why) when the picture cannot be drawn.
  bool Take(const std::string& file);
  // In a windowed run SDL is already up.
  void UseWindowSession() { headless_window_ = true; }
  // Waits for the files still being written (each is written on a thread);
  // how many pictures failed in all.
  int failures();

 private:
  engine::Engine& engine_;
  engine::debug::Overlay& overlay_;
  std::chrono::steady_clock::time_point started_;
  WindowSize size_;
  std::unique_ptr<engine::platform::SdlSession> sdl_;
  engine::render::ScreenshotRenderer renderer_;  // after sdl_: it goes before SDL does
  bool headless_window_ = false;
  int failures_ = 0;
};

}  // namespace app
