#include "game/services/fps_display.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/debug/frame_stats.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace game {
namespace {

// The listener holds a checked handle: once the display is gone it does nothing.
struct FpsLogListener {
  engine::Ref<FPSDisplay> display;
  void operator()(engine::log::Severity severity, std::string_view message) const {
    if (FPSDisplay* d = display.get()) d->HandleLog(message, {}, severity);
  }
};

}  // namespace

// Listening starts when the display becomes live (before its start) and
// stops when it is switched off, so that of several overlays enabled one
// after the other the last one holds the log's slot.
void FPSDisplay::OnEnable() { engine::log::SetListener(FpsLogListener{engine::Ref<FPSDisplay>(this)}); }

void FPSDisplay::OnDisable() { ReleaseListener(); }

void FPSDisplay::OnStart() {
  if (TFR) engine::Time::SetTargetFrameRate(60);
  // Removed at the end of the frame; the steps below still run this once.
  if (UnUse) scene().Destroy(*this);
  const int h = static_cast<int>(engine::debug::Gui::ScreenHeight()) * 2 / 100;
  style.halign = engine::render::HAlign::Left;
  style.valign = engine::render::VAlign::Top;
  style.color = engine::Color{1, 1, 1, 1};
  style.fontSize = h;
  rect = {0, 0, engine::debug::Gui::ScreenWidth(), static_cast<float>(h)};
}

void FPSDisplay::OnDestroy() { ReleaseListener(); }

void FPSDisplay::ReleaseListener() {
  // Give the slot back if it is still ours, so nothing calls into a dead component.
  const engine::log::Listener current = engine::log::GetListener();
  if (const auto* mine = current.target<FpsLogListener>(); mine && mine->display.get() == this)
    engine::log::SetListener(nullptr);
}

void FPSDisplay::OnUpdate() {
  const auto frame = static_cast<float>(engine::debug::FrameStats::LastFrameSeconds());
  deltaTime += (frame - deltaTime) * 0.1F;
}

std::string FPSDisplay::RateText() const {
  const float ms = deltaTime * 1000.0F;
  // Before the first frame has been timed there is no rate to show.
  const float fps = deltaTime > 0 ? 1.0F / deltaTime : 0.0F;
  return fmt::format("{:.1f} ms ({:.0f} fps)", ms, fps);
}

void FPSDisplay::OnGUI(engine::debug::Gui& gui) {
  gui.Label(rect, RateText(), style);
  std::string lines;
  for (const std::string& line : _log) lines += line;
  EnableLog = gui.Toggle({200, 0, 100, 30}, EnableLog, "Debug");
  if (EnableLog) {
    const float h = static_cast<float>(static_cast<int>(engine::debug::Gui::ScreenHeight()) * 2 / 100);
    // Below the counters along the top, over the board: it covers no control.
    gui.Label({0, 176, engine::debug::Gui::ScreenWidth(), h}, lines, style);
  }
}

void FPSDisplay::HandleLog(std::string_view message, std::string_view /*trace*/, engine::log::Severity type) {
  if (_log.size() > kMaxLogLines - 1) _log.pop_front();
  std::string line;
  if (type == engine::log::Severity::Error) line = "[ERROR]";
  else if (type == engine::log::Severity::Warning) line = "[WARNING]";
  line += message;
  line += '\n';
  _log.push_back(std::move(line));
}

}  // namespace game
