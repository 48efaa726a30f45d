#pragma once
// Development aid: a panel with the program's log, a colour per severity
// (errors and exceptions red, warnings yellow, the rest white), newest line
// at the bottom. Three counters switch kinds off: an odd logCount hides
// plain messages, an odd ErrorCount errors, an odd ExceptionCount exceptions;
// the panel's buttons step them. A text filter shows only the lines holding
// its text ("-text": only those without it, so "-dot" hides the per-contact
// lines); the filter hides, it drops nothing. It takes the engine log's one
// listener slot while it is live and DebugActive is set.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/debug/gui.h"
#include "engine/log/log.h"
#include "engine/render/draw_list.h"
#include "engine/scene/component.h"

namespace game {

class DebugLog final : public engine::Component, public engine::debug::OverlayClient {
  MARBLE_COMPONENT(DebugLog)

 public:
  // The panel text is emptied when a line takes it past this many UTF-16 units.
  static constexpr std::size_t kMaxLogUnits = 18000;

  std::int32_t logCount = 0;
  std::int32_t ErrorCount = 0;
  std::int32_t ExceptionCount = 0;
  // Scene data: whether the panel listens at all.
  bool DebugActive = false;
  // The accumulated panel text, colour tags included.
  static inline std::string myLog;
  std::string output;
  std::string stack;
  // Where the panel sits on the screen: over the top of the board, below the
  // counters, where it covers no control. How far it is scrolled back from
  // the newest shown line (0: the end).
  engine::debug::Rect panel{0, 176, 720, 440};
  int scrollLines = 0;
  // Case-blind; empty shows every line.
  std::string filter;
  void SetFilter(std::string text);
  // Whether the filter lets a line (its text without colour tags) show.
  bool Shows(std::string_view plain_line) const;

  void HandleLog(std::string_view message, std::string_view trace, engine::log::Severity type);
  void ToggleError() { ++ErrorCount; }
  void ToggleException() { ++ExceptionCount; }
  void ToggleLog() { ++logCount; }
  void LogClear();

  // The colour tag a severity's lines start with.
  static std::string_view ColorTag(engine::log::Severity type);

  void OnEnable() override;
  void OnDisable() override;
  void OnGUI(engine::debug::Gui& gui) override;

 private:
  void ShowLog();
  void ReleaseListener();

  // myLog split into coloured pieces, remade when the text changes.
  std::vector<engine::render::TextPiece> pieces_;
};

}  // namespace game
