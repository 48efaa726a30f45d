/*
 * Turns log messages into coloured, scrollable, filterable text on a debug panel. The listener
 * hands each message to HandleLog, which appends it to myLog, a buffer all panels share and which
 * outlives them. ShowLog then parses that buffer, or only the lines the filter passes, into the
 * panel's own pieces_, and OnGUI draws the tail of these. Whatever changes myLog or the filter
 * must call ShowLog, or the panel keeps drawing the old pieces.
 */
#include "game/services/debug_log.h"

#include <algorithm>
#include <cctype>

#include "engine/text/ascii.h"
#include "engine/ui/color_markup.h"
#include "engine/text/utf16.h"

namespace game {
namespace {

// Holds a checked handle, so a message that arrives after the panel is gone is dropped.
struct DebugLogListener {
  engine::Ref<DebugLog> panel;
  void operator()(engine::log::Severity severity, std::string_view message) const {
    if (DebugLog* p = panel.get()) p->HandleLog(message, {}, severity);
  }
};

constexpr float kLineHeight = 22;  // design pixels per log line on the panel
constexpr int kFontSize = 17;

// The last `count` lines of `pieces` (lines end at "\n"), colours kept.
std::vector<engine::render::TextPiece> TailLines(const std::vector<engine::render::TextPiece>& pieces, int count,
                                                 int skip_from_end) {
  std::vector<engine::render::TextPiece> out;
  int breaks = 0;
  // Count 1 and skip 1 on "\na\nb\nc" want 2 breaks: the cut leaves "b\nc", and the loop at the
  // end trims it to "b".
  const int wanted_breaks = count + skip_from_end;
  // Walk back to the line break before the first wanted line.
  std::size_t piece = pieces.size();
  std::size_t cut = 0;
  bool found = false;
  while (piece > 0 && !found) {
    --piece;
    const std::string& t = pieces[piece].text;
    for (std::size_t i = t.size(); i > 0; --i) {
      if (t[i - 1] == '\n' && ++breaks == wanted_breaks) {
        cut = i;
        found = true;
        break;
      }
    }
  }
  // Fewer breaks than wanted: keep the whole text.
  if (!found) {
    piece = 0;
    cut = 0;
  }
  for (std::size_t p = piece; p < pieces.size(); ++p) {
    std::string text = p == piece ? pieces[p].text.substr(cut) : pieces[p].text;
    if (!text.empty()) out.push_back({std::move(text), pieces[p].color});
  }
  // Drop the lines scrolled past at the end.
  for (int s = 0; s < skip_from_end && !out.empty();) {
    std::string& t = out.back().text;
    const auto nl = t.rfind('\n');
    // A piece without a break lies wholly inside the line being dropped, so it goes without
    // counting as a line.
    if (nl == std::string::npos) {
      out.pop_back();
      continue;
    }
    t.erase(nl);
    ++s;
    if (t.empty()) out.pop_back();
  }
  return out;
}

}  // namespace

std::string_view DebugLog::ColorTag(engine::log::Severity type) {
  switch (type) {
    case engine::log::Severity::Error: return "[FF0000]";
    case engine::log::Severity::Assert: return "[FFFFFF]";
    case engine::log::Severity::Warning: return "[FFFF00]";
    case engine::log::Severity::Info: return "[FFFFFF]";
    case engine::log::Severity::Exception: return "[FF0000]";
  }
  return "[FFFFFF]";
}

void DebugLog::OnEnable() {
  if (DebugActive) {
    engine::log::SetListener(DebugLogListener{engine::Ref<DebugLog>(this)});
    engine::log::SetDetailWanted(true);  // the on-screen log shows every line
  } else {
    engine::log::SetListener(nullptr);
  }
}

void DebugLog::OnDisable() { ReleaseListener(); }

// Clears the slot only when the listener in it is this panel's own; one registered later by
// another component stays.
void DebugLog::ReleaseListener() {
  const engine::log::Listener current = engine::log::GetListener();
  if (const auto* mine = current.target<DebugLogListener>(); mine && mine->panel.get() == this)
    engine::log::SetListener(nullptr);
}

void DebugLog::HandleLog(std::string_view message, std::string_view trace, engine::log::Severity type) {
  using engine::log::Severity;
  // The counters act on arrival: a message refused here is never stored, so switching its kind
  // back on does not bring it back. Warnings and asserts have no switch.
  if (type == Severity::Error && ErrorCount % 2 != 0) return;
  if (type == Severity::Exception && ExceptionCount % 2 != 0) return;
  if (type == Severity::Info && logCount % 2 != 0) return;
  output = message;
  stack = trace;
  myLog += '\n';
  myLog += ColorTag(type);
  myLog += message;
  // The length includes the break and tag, 9 units a line. Passing the limit empties everything,
  // the new line too; only output still holds it.
  if (engine::text::Utf16Length(myLog) > kMaxLogUnits) myLog.clear();
  ShowLog();
  scrollLines = 0;
}

void DebugLog::LogClear() {
  myLog.clear();
  ShowLog();
  scrollLines = 0;
}

bool DebugLog::Shows(std::string_view plain_line) const {
  if (filter.empty()) return true;
  // A lone "-" is searched for as plain text, so starting to type an exclusion does not hide every
  // line.
  const bool exclude = filter.front() == '-' && filter.size() > 1;
  const std::string needle = engine::text::AsciiLower(exclude ? std::string_view(filter).substr(1) : std::string_view(filter));
  const bool holds = engine::text::AsciiLower(plain_line).find(needle) != std::string::npos;
  return exclude ? !holds : holds;
}

void DebugLog::SetFilter(std::string text) {
  filter = std::move(text);
  ShowLog();
  scrollLines = 0;
}

void DebugLog::ShowLog() {
  if (filter.empty()) {
    pieces_ = engine::ui::ParseColorMarkup(myLog, engine::Color{1, 1, 1, 1});
    return;
  }
  // Only the lines the filter lets through, each with its own colour tag.
  std::string shown;
  std::size_t start = 0;
  // The last line sets start to size + 1, which ends the loop; the empty line before the leading
  // break is skipped.
  while (start <= myLog.size()) {
    auto end = myLog.find('\n', start);
    if (end == std::string::npos) end = myLog.size();
    const std::string_view line(myLog.data() + start, end - start);
    // Tags are stripped first so that a filter such as "ff" cannot match the colour codes.
    if (!line.empty() && Shows(engine::ui::StripColorMarkup(line))) {
      shown += '\n';
      shown += line;
    }
    start = end + 1;
  }
  pieces_ = engine::ui::ParseColorMarkup(shown, engine::Color{1, 1, 1, 1});
}

void DebugLog::OnGUI(engine::debug::Gui& gui) {
  using engine::debug::Rect;
  gui.Box(panel, engine::Color{0, 0, 0, 0.7F});
  const float bar = 34;
  const float bw = 110;
  if (gui.Button({panel.x + 4, panel.y + 4, bw, bar - 8}, logCount % 2 ? "Log: off" : "Log")) ToggleLog();
  if (gui.Button({panel.x + 8 + bw, panel.y + 4, bw, bar - 8}, ErrorCount % 2 ? "Error: off" : "Error"))
    ToggleError();
  if (gui.Button({panel.x + 12 + 2 * bw, panel.y + 4, bw + 20, bar - 8},
                 ExceptionCount % 2 ? "Exception: off" : "Exception"))
    ToggleException();
  if (gui.Button({panel.x + 36 + 3 * bw, panel.y + 4, bw - 20, bar - 8}, "Clear")) LogClear();
  if (gui.Button({panel.x + panel.width - 90, panel.y + 4, 40, bar - 8}, "^")) ++scrollLines;
  if (gui.Button({panel.x + panel.width - 46, panel.y + 4, 40, bar - 8}, "v")) scrollLines = std::max(0, scrollLines - 1);
  // The field edits a copy, so the filter changes only through SetFilter, which also rebuilds the
  // pieces.
  std::string typed = filter;
  if (gui.TextField({panel.x + 4, panel.y + bar, panel.width - 8, bar - 6}, typed, "filter: text, or -text to hide it"))
    SetFilter(std::move(typed));
  const float top = 2 * bar;
  // With the default height of 440: (440 - 68 - 8) / 22 gives 16 whole rows.
  const int rows = std::max(1, static_cast<int>((panel.height - top - 8) / kLineHeight));
  auto lines = TailLines(pieces_, rows, scrollLines);
  if (lines.empty()) return;
  engine::debug::TextStyle style;
  style.valign = engine::render::VAlign::Bottom;
  style.fontSize = kFontSize;
  gui.Label({panel.x + 6, panel.y + top, panel.width - 12, panel.height - top - 4}, std::move(lines), style);
}

}  // namespace game
