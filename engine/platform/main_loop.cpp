#include "engine/platform/main_loop.h"

#include <SDL.h>

#include <fmt/format.h>

#include "engine/debug/frame_stats.h"
#include "engine/debug/gui.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/platform/window.h"
#include "engine/render/scene_draw.h"
#include "engine/render/sdl_renderer.h"
#include "engine/time/time.h"

namespace engine::platform {
namespace {

double Seconds(Uint64 from, Uint64 to) {
  return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

WindowedFrames::WindowedFrames(Engine& engine, Window& window, render::SdlRenderer& renderer,
                               debug::Overlay* overlay, LoopOptions options)
    : engine_(engine), window_(window), renderer_(renderer), overlay_(overlay), options_(std::move(options)),
      last_(SDL_GetPerformanceCounter()), frame_began_(last_) {}

bool WindowedFrames::Done() const {
  return engine_.quit_requested() ||
         (options_.max_ticks >= 0 && engine_.ticks_run() >= static_cast<std::uint64_t>(options_.max_ticks)) ||
         (options_.stop_when && options_.stop_when());
}

bool WindowedFrames::Frame() {
  if (Done()) return false;
  const Uint64 began = SDL_GetPerformanceCounter();
  if (window_.PumpEvents() && window_.paused()) {
    // No tick will run to see the queued request.
    engine_.RequestQuit();
    return false;
  }
  // Unfocused, the game waits once it has seen the focus go (a tick applies
  // the loss, so the game's own reaction to it runs first).
  paused_ = window_.paused() || (!window_.focused() && !engine_.focused());
  if (paused_) {
    was_paused_ = true;
    return true;
  }
  // The frame before is as long as from its start to this one's.
  if (drawn_) debug::FrameStats::RecordFrame(Seconds(frame_began_, began));
  frame_began_ = began;
  const Uint64 now = SDL_GetPerformanceCounter();
  if (was_paused_) {
    // Time spent minimised is not played back.
    pacer_.Reset();
    last_ = now;
    was_paused_ = false;
  }
  const int ticks = pacer_.Advance(Seconds(last_, now));
  last_ = now;
  for (int i = 0; i < ticks && !Done(); ++i) engine_.Tick();
  // A run never ends unseen: on a slow start the first look may already owe
  // the last tick, and that frame is still shown before the loop stops.
  if (Done() && drawn_) return false;

  const render::DrawList* overlay_items = nullptr;
  if (overlay_ && overlay_->enabled()) overlay_items = &overlay_->Draw(engine_.scene());
  render::CollectSceneDraws(engine_.scene(), next_);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(window_.renderer(), &width, &height);
  const bool redraw = window_.TakeRedrawRequest();
  idle_ = drawn_ && !redraw && !options_.redraw_unchanged && width == shown_width_ && height == shown_height_ &&
          next_ == shown_ && (overlay_items ? *overlay_items == shown_overlay_ : shown_overlay_.items().empty());
  if (!idle_) {
    renderer_.RenderList(next_, overlay_items);
    window_.Present();
    ++frames_drawn_;
    std::swap(shown_, next_);
    if (overlay_items) shown_overlay_ = *overlay_items;
    else shown_overlay_.Clear();
    shown_width_ = width;
    shown_height_ = height;
  }

  if (!drawn_) {
    drawn_ = true;
    const auto now = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - options_.started).count();
    // The clock's own reading too: a benchmark that started the program
    // times it from the start of the process, before main.
    log::Info(fmt::format("first frame after {} ms (steady clock {:.6f} s)", ms,
                          std::chrono::duration<double>(now.time_since_epoch()).count()));
  }
  return true;
}

void WindowedFrames::WaitForNextFrame() {
  if (paused_) {
    SDL_WaitEventTimeout(nullptr, 100);
    return;
  }
  const double spent = Seconds(frame_began_, SDL_GetPerformanceCounter());
  if (idle_) {
    // Nothing changed: the next look comes at the idle rate, or at once when input arrives.
    const double budget = 1.0 / kIdleFramesPerSecond;
    if (spent < budget - 0.001) SDL_WaitEventTimeout(nullptr, static_cast<int>((budget - spent) * 1000.0));
    return;
  }
  // Without vsync (or on a display faster than the game wants) wait out
  // the rest of the frame the game asked for.
  const int fps = Time::TargetFrameRate();
  if (fps <= 0) return;
  const double budget = 1.0 / fps;
  if (spent < budget - 0.001) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
}

}  // namespace engine::platform
