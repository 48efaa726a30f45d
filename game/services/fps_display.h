#pragma once
// Development aid: the smoothed frame time and frame rate in the overlay's
// top line, and behind a "Debug" toggle the last log lines. It listens to
// the engine log while it lives (the log has one listener: whoever
// registers last receives it).
#include <deque>
#include <string>
#include <string_view>

#include "engine/debug/gui.h"
#include "engine/log/log.h"
#include "engine/scene/component.h"

namespace game {

class FPSDisplay final : public engine::Component, public engine::debug::OverlayClient {
  MARBLE_COMPONENT(FPSDisplay)

 public:
  static constexpr std::size_t kMaxLogLines = 31;

  // Smoothed real frame time in seconds.
  float deltaTime = 0;
  engine::debug::TextStyle style;
  // Scene data: ask for 60 frames per second at start.
  bool TFR = false;
  // Scene data: remove this component at start.
  bool UnUse = false;
  engine::debug::Rect rect;
  std::deque<std::string> _log;
  bool EnableLog = false;

  void HandleLog(std::string_view message, std::string_view trace, engine::log::Severity type);
  // "16.7 ms (60 fps)"
  std::string RateText() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnGUI(engine::debug::Gui& gui) override;
  void OnDestroy() override;

 private:
  void ReleaseListener();
};

}  // namespace game
