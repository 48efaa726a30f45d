/*
 * Measures frames drawn per second of physics time, in static state shared by all callers. Each
 * timePassed call adds a step, and calculateFPS divides once the interval is reached, then
 * restarts the clock.
 */
#include "game/services/xgui.h"

#include <fmt/format.h>

#include "engine/debug/frame_stats.h"
#include "engine/debug/gui.h"
#include "engine/time/time.h"

namespace game {

float XGUIAbstract::fixedDeltaTime() {
  // Physics steps once per fixed tick.
  if (!_fixedDeltaTime) _fixedDeltaTime = static_cast<float>(engine::Time::kTickSeconds);
  return *_fixedDeltaTime;
}

void XGUIAbstract::timePassed(float value) {
  if (value == 0) _timePassed = 0;
  else _timePassed += fixedDeltaTime();
}

void XGUIAbstract::Reset() {
  _fixedDeltaTime.reset();
  _timePassed = 0;
  framesPerSecond = 0;
  framesPassed = 0;
  XGUI::_interval = 1;
}

void XGUI::xLabelFPS(float interval) {
  _interval = interval;
  const std::string text = calculateFPS();
  if (auto* gui = engine::debug::Gui::Current()) gui->Label({0, 0, 100, 50}, text);
}

std::string XGUI::calculateFPS() {
  // The second test prevents a division by zero when the interval is 0.
  if (_timePassed >= _interval && _timePassed > 0) {
    const auto frames = static_cast<std::int32_t>(engine::debug::FrameStats::Frames());
    // 180 new frames over 3 seconds give 60.00, shown until the next measurement.
    framesPerSecond = static_cast<float>(frames - framesPassed) / _timePassed;
    framesPassed = frames;
    timePassed(0);
  }
  return fmt::format("{:.2f}", framesPerSecond);
}

}  // namespace game
