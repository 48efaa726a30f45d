/*
 * Takes pictures of the engine's current scene with the debug overlay, and keeps count of those
 * that failed. Take starts SDL if needed and hands the picture to the renderer, whose files are
 * finished on threads; failures() collects the errors that surface there.
 */
#include "app/screenshots.h"

#include <cstdio>

#include <fmt/format.h>

#include "app/stderr_message.h"
#include "engine/core/engine.h"
#include "engine/debug/gui.h"
#include "engine/log/log.h"
#include "engine/platform/sdl_session.h"
#include "engine/render/font_lookup.h"
#include "engine/render/viewport.h"

namespace app {

Screenshots::Screenshots(engine::Engine& engine, engine::debug::Overlay& overlay, const RunSettings& settings,
                         std::chrono::steady_clock::time_point started)
    : engine_(engine), overlay_(overlay), started_(started),
      size_{engine::render::kDesignWidth, engine::render::kDesignHeight} {
  // Dereferenced without a check, so window_size must be empty or already known to parse.
  if (!settings.window_size.empty()) size_ = *ParseWindowSize(settings.window_size);
}

// Defined here because the header only forward-declares SdlSession, which unique_ptr needs
// complete to delete.
Screenshots::~Screenshots() = default;

bool Screenshots::Take(const std::string& file) {
  std::string error;
  // The session is kept for later pictures; after a failed start, the next call tries again.
  if (!sdl_ && !headless_window_) {
    engine::render::LookUpGameFontSoon();  // beside SDL's start
    sdl_ = engine::platform::SdlSession::Start(engine::platform::SdlSession::Mode::Offscreen, &error);
  }
  if ((!sdl_ && !headless_window_) ||
      !renderer_.Take(engine_.scene(), &overlay_, size_.width, size_.height, file, &error)) {
    engine::log::Error(fmt::format("screenshot not written: {}", error));
    SayOnStderr(fmt::format("screenshot not written: {}", error));
    ++failures_;
    return false;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
  engine::log::Info(fmt::format("screenshot {} ({}x{}) after {} ticks, {} ms", file, size_.width, size_.height,
                                engine_.ticks_run(), ms));
  // True does not yet mean the file is on disk: a write error shows up only in failures().
  return true;
}

int Screenshots::failures() {
  for (const auto& f : renderer_.Finish()) {
    engine::log::Error(fmt::format("screenshot not written: {}", f.error));
    SayOnStderr(fmt::format("screenshot not written: {}", f.error));
    ++failures_;
  }
  return failures_;
}

}  // namespace app
