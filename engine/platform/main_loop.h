#pragma once
// The windowed frame, one call at a time: pump events, run the fixed ticks
// real time asks for (none while the window is minimised or hidden), run the
// overlay pass, draw once, present (vsync). Pacing to the game's target frame
// rate when the display does not is a call of its own, so a host whose
// display paces it (a browser's animation frame) calls Frame() alone and a
// desktop loop waits between frames:
//
//   WindowedFrames frames(engine, window, renderer, &overlay, options);
//   while (frames.Frame()) frames.WaitForNextFrame();
//
// The run is over when a quit is asked for, after `max_ticks` or when
// `stop_when` says so.
#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/core/engine.h"
#include "engine/platform/tick_pacer.h"

namespace engine::debug {
class Overlay;
}
namespace engine::render {
class SdlRenderer;
}

namespace engine::platform {

class Window;

struct LoopOptions {
  std::int64_t max_ticks = -1;  // < 0: until the window closes
  // Asked after every tick: true ends the run (a script that has finished).
  std::function<bool()> stop_when;
  // When the program started, for the "first frame after N ms" log line.
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

class WindowedFrames {
 public:
  WindowedFrames(Engine& engine, Window& window, render::SdlRenderer& renderer, debug::Overlay* overlay,
                 LoopOptions options);

  // One frame; false once the run is over. Never blocks.
  bool Frame();
  // Waits out the rest of the frame the game asked for (Time::TargetFrameRate)
  // when vsync has not already, or, while the window is minimised, for the
  // next event (at most 100 ms).
  void WaitForNextFrame();

 private:
  bool Done() const;

  Engine& engine_;
  Window& window_;
  render::SdlRenderer& renderer_;
  debug::Overlay* overlay_;
  LoopOptions options_;
  TickPacer pacer_;
  std::uint64_t last_ = 0;         // performance counter at the last tick count
  std::uint64_t frame_began_ = 0;  // performance counter when the last drawn frame began
  bool drawn_ = false;             // a frame has been drawn (the next one records its length)
  bool paused_ = false;            // the last frame found the window minimised or hidden
  bool was_paused_ = false;
};

}  // namespace engine::platform
