#pragma once
// The windowed frame, one call at a time: pump events, run the fixed ticks
// real time asks for, run the overlay pass, draw once, present (vsync).
// While the window is minimised or hidden, and while it is unfocused once the
// game has seen it lose focus, no tick runs and nothing is drawn: the
// simulation waits (the ball in mid-air) and only timers that read the clock
// go on. A frame whose picture would be the one on screen (the same items,
// overlay and output size) is not drawn again, and the wait before the next
// frame grows to the idle rate, so an idle window costs little. Pacing to the game's target frame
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
#include "engine/render/draw_list.h"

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
  // Draw every frame, changed or not (what the loop did before it skipped
  // unchanged pictures; the idle benchmark's peer).
  bool redraw_unchanged = false;
};

// Frames a second while the picture stays the same: three ticks a frame, well
// inside the tick pacer's catch-up, so game time keeps pace with real time.
inline constexpr int kIdleFramesPerSecond = 20;

class WindowedFrames {
 public:
  WindowedFrames(Engine& engine, Window& window, render::SdlRenderer& renderer, debug::Overlay* overlay,
                 LoopOptions options);

  // One frame; false once the run is over. Never blocks.
  bool Frame();
  // Waits out the rest of the frame the game asked for (Time::TargetFrameRate)
  // when vsync has not already, or, while the window is minimised, for the
  // next event (at most 100 ms). While the picture has not changed it waits
  // up to the idle rate's frame, or until an event comes.
  void WaitForNextFrame();
  // The last frame found nothing new to draw.
  bool idle() const { return idle_; }
  // Frames drawn and presented so far.
  std::uint64_t frames_drawn() const { return frames_drawn_; }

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
  bool paused_ = false;            // the last frame found the window minimised, hidden or unfocused
  bool was_paused_ = false;
  bool idle_ = false;
  std::uint64_t frames_drawn_ = 0;
  render::DrawList next_;          // this frame's items
  render::DrawList shown_;         // the items of the picture on screen
  render::DrawList shown_overlay_;
  int shown_width_ = 0;
  int shown_height_ = 0;
};

}  // namespace engine::platform
