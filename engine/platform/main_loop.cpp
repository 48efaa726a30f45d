#include "engine/platform/main_loop.h"

#include <SDL.h>

#include <fmt/format.h>

#include "engine/debug/frame_stats.h"
#include "engine/debug/gui.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/platform/tick_pacer.h"
#include "engine/platform/window.h"
#include "engine/render/sdl_renderer.h"
#include "engine/time/time.h"

namespace engine::platform {
namespace {

double Seconds(Uint64 from, Uint64 to) {
  return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

void RunWindowed(Engine& engine, Window& window, render::SdlRenderer& renderer, debug::Overlay* overlay,
                 const LoopOptions& options) {
  TickPacer pacer;
  Uint64 last = SDL_GetPerformanceCounter();
  Uint64 last_frame = last;
  bool first_frame = true;
  bool was_paused = false;
  auto done = [&] {
    return engine.quit_requested() ||
           (options.max_ticks >= 0 && engine.ticks_run() >= static_cast<std::uint64_t>(options.max_ticks)) ||
           (options.stop_when && options.stop_when());
  };
  while (!done()) {
    if (window.PumpEvents() && window.paused()) {
      // No tick will run to see the queued request.
      engine.RequestQuit();
      break;
    }
    if (window.paused()) {
      was_paused = true;
      SDL_WaitEventTimeout(nullptr, 100);
      continue;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    if (was_paused) {
      // Time spent minimised is not played back.
      pacer.Reset();
      last = now;
      was_paused = false;
    }
    const int ticks = pacer.Advance(Seconds(last, now));
    last = now;
    for (int i = 0; i < ticks && !done(); ++i) engine.Tick();
    if (done()) break;

    const render::DrawList* overlay_items = nullptr;
    if (overlay && overlay->enabled()) overlay_items = &overlay->Draw(engine.scene());
    renderer.RenderScene(engine.scene(), overlay_items);
    window.Present();

    const Uint64 presented = SDL_GetPerformanceCounter();
    if (first_frame) {
      first_frame = false;
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                            options.started)
                          .count();
      log::Info(fmt::format("first frame after {} ms", ms));
    }
    // Without vsync (or on a display faster than the game wants) wait out
    // the rest of the frame the game asked for.
    const int fps = Time::TargetFrameRate();
    if (fps > 0) {
      const double budget = 1.0 / fps;
      const double spent = Seconds(last_frame, presented);
      if (spent < budget - 0.001) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    const Uint64 end = SDL_GetPerformanceCounter();
    debug::FrameStats::RecordFrame(Seconds(last_frame, end));
    last_frame = end;
  }
}

}  // namespace engine::platform
