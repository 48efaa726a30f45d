#pragma once
// The windowed loop: pump events, run the fixed ticks real time asks for
// (none while the window is minimised or hidden), run the overlay pass, draw
// once, present (vsync), and pace to the game's target frame rate when the
// display does not. Ends when a quit is asked for, after `max_ticks` or when
// `stop_when` says so.
#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/core/engine.h"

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

void RunWindowed(Engine& engine, Window& window, render::SdlRenderer& renderer, debug::Overlay* overlay,
                 const LoopOptions& options);

}  // namespace engine::platform
