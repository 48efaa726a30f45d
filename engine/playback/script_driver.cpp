/*
 * Reads input scripts and plays them as touches, keys and wheel turns, one step a tick. Commands
 * from ParseScript and from the builder methods all pass through Add into one queue. Tick takes
 * them from the front: Begin finds the target and sets total_, the number of ticks needed, and
 * Step then queues the input events of each tick. Commands that Begin completes by itself take no
 * tick, so several can run in one. current_, step_, total_ and active_ describe the one command in
 * progress, while fingers_ remembers where each finger is down, across commands.
 */
#include "engine/playback/script_driver.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/text/ascii.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_units.h"

namespace engine::input {
namespace {

// Splits a line into words; "double quotes" keep spaces inside one word.
bool Words(std::string_view line, std::vector<std::string>& out, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // A # starts a comment only where a word would begin: in "tap a#b" it stays part of the path,
    // and inside quotes it is plain text.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      // There is no escape for a quote inside quotes; the next one ends the word. A quote in the
      // middle of an unquoted word has no special meaning.
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        error = "a quote is not closed";
        return false;
      }
      word = std::string(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    out.push_back(std::move(word));
  }
  return true;
}

// Takes the whole string or nothing. The finite check is needed because from_chars also reads
// "inf" and "nan", which would otherwise become positions or durations.
bool ParseFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc{} && r.ptr == end && std::isfinite(out);
}

// Refuses trailing characters and values outside the range of int, so "5x" and "99999999999" both
// fail.
bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc{} && r.ptr == end;
}

// "360,1000" -> a screen point.
bool ParsePoint(std::string_view s, Vec2& out) {
  // Splits at the first comma, so in "1,2,3" the second half is "2,3", which is not a number, and
  // the point is refused. `out` may have its x set even when the result is false.
  const std::size_t comma = s.find(',');
  if (comma == std::string_view::npos) return false;
  return ParseFloat(s.substr(0, comma), out.x) && ParseFloat(s.substr(comma + 1), out.y);
}

// The longest a wait or a drag may take, one day of ticks: far beyond any
// script's need, and small enough that tick counts never overflow.
constexpr int kMaxTicks = 24 * 60 * 60 * 60;
// The same day in seconds, 86400. At 60 ticks a second that makes 5184000 ticks, equal to
// kMaxTicks.
constexpr float kMaxSeconds = 24.0F * 60 * 60;

// Every name KeyFromName takes, for the errors that list them.
constexpr std::string_view kKeyNames =
    "back, enter, space, up, down, left, right, tab, backtab, pageup, pagedown, home, end, y, n, c, m, backspace, "
    "fullscreen, debug";

// Tells a point from a node path. Both halves must be numbers, so a path that merely contains a
// comma, such as "Menu,Play", still counts as a path.
bool LooksLikePoint(std::string_view s) {
  Vec2 ignored;
  return ParsePoint(s, ignored);
}

}  // namespace

std::string ScriptError::Text() const { return fmt::format("line {}: {}", line, message); }

// Ignores case and takes a few second names, such as "escape" for back and "mute" for m. Replays
// are read through this as well, so the names KeyName writes must stay valid here.
std::optional<Key> KeyFromName(std::string_view name) {
  const std::string n = text::AsciiLower(name);
  if (n == "back" || n == "escape") return Key::Back;
  if (n == "fullscreen") return Key::Fullscreen;
  if (n == "debug") return Key::DebugOverlay;
  if (n == "space") return Key::Space;
  if (n == "enter") return Key::Enter;
  if (n == "down") return Key::Down;
  if (n == "c") return Key::C;
  if (n == "m" || n == "mute") return Key::M;
  if (n == "backspace") return Key::Backspace;
  if (n == "up") return Key::Up;
  if (n == "left") return Key::Left;
  if (n == "right") return Key::Right;
  if (n == "tab") return Key::Tab;
  if (n == "backtab" || n == "shift-tab") return Key::BackTab;
  if (n == "pageup") return Key::PageUp;
  if (n == "pagedown") return Key::PageDown;
  if (n == "home") return Key::Home;
  if (n == "end") return Key::End;
  if (n == "y") return Key::Y;
  if (n == "n") return Key::N;
  return std::nullopt;
}

// Goes on after a bad line, so one pass reports the errors of the whole script. A bad line adds no
// command, and the commands of the good lines are returned along with the errors.
Script ParseScript(std::string_view text) {
  Script script;
  int number = 0;
  std::size_t start = 0;
  // With <=, a text that ends in a line break gets one more, empty line, which holds no words and
  // is skipped. Without a final line break, start is already past the size and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    start = end + 1;

    std::vector<std::string> w;
    std::string error;
    auto fail = [&](std::string message) { script.errors.push_back({number, std::move(message)}); };
    if (!Words(line, w, error)) {
      fail(error);
      continue;
    }
    if (w.empty()) continue;
    const std::string verb = text::AsciiLower(w[0]);
    ScriptCommand c;
    c.line = number;
    // A missing finger number is fine and leaves the command's default; only one that is present
    // but negative or not a whole number fails. It reports the error itself, so callers just skip
    // the line.
    auto finger_at = [&](std::size_t index) {
      if (w.size() <= index) return true;
      if (ParseInt(w[index], c.finger) && c.finger >= 0) return true;
      fail(fmt::format("\"{}\" is not a finger number", w[index]));
      return false;
    };

    if (verb == "tap" || verb == "press") {
      c.kind = verb == "tap" ? ScriptCommand::Kind::Tap : ScriptCommand::Kind::Press;
      if (w.size() < 2 || w.size() > 3) {
        fail(fmt::format("{} takes a node path or a point X,Y, and a finger number if not 0", verb));
        continue;
      }
      // An empty path is how Begin later knows to use the point, so exactly one of the two is
      // filled in here.
      if (LooksLikePoint(w[1]))
        ParsePoint(w[1], c.at);
      else
        c.path = w[1];
      if (!finger_at(2)) continue;
    } else if (verb == "release") {
      c.kind = ScriptCommand::Kind::Release;
      if (w.size() > 2) {
        fail("release takes at most a finger number");
        continue;
      }
      if (!finger_at(1)) continue;
    } else if (verb == "drag") {
      c.kind = ScriptCommand::Kind::Drag;
      // The word count is tested first, since the later tests index w up to 4. Zero ticks are
      // allowed: the finger then goes down at the first point and up at the second with no moves
      // between.
      if (w.size() != 5 || !ParseInt(w[1], c.finger) || c.finger < 0 ||
          !ParsePoint(w[2], c.at) || !ParsePoint(w[3], c.to) || !ParseInt(w[4], c.ticks) || c.ticks < 0 ||
          c.ticks > kMaxTicks) {
        fail(fmt::format("drag is: drag FINGER X,Y X,Y TICKS (0 to {} ticks)", kMaxTicks));
        continue;
      }
    } else if (verb == "wheel") {
      c.kind = ScriptCommand::Kind::Wheel;
      if (w.size() != 3 || !ParseFloat(w[2], c.notches)) {
        fail("wheel is: wheel PATH|X,Y NOTCHES");
        continue;
      }
      if (LooksLikePoint(w[1]))
        ParsePoint(w[1], c.at);
      else
        c.path = w[1];
    } else if (verb == "key") {
      c.kind = ScriptCommand::Kind::Key;
      // Looks at w[1] only when the count is right; a wrong count and an unknown key share one
      // message.
      const auto key = w.size() == 2 ? KeyFromName(w[1]) : std::nullopt;
      if (!key) {
        fail(fmt::format("key takes one key: {}", kKeyNames));
        continue;
      }
      c.key = *key;
    } else if (verb == "hold") {
      c.kind = ScriptCommand::Kind::Hold;
      const auto key = w.size() == 3 ? KeyFromName(w[1]) : std::nullopt;
      if (!key || !ParseInt(w[2], c.ticks) || c.ticks < 1 || c.ticks > kMaxTicks) {
        fail(fmt::format("hold is: hold KEY TICKS (1 to {} ticks; keys: {})", kMaxTicks, kKeyNames));
        continue;
      }
      c.key = *key;
    } else if (verb == "wait") {
      if (w.size() != 2) {
        fail("wait takes a number of ticks, or seconds as in 1.5s");
        continue;
      }
      const std::string& arg = w[1];
      // A trailing s selects seconds: "1.5s" is read as 1.5 after the letter is cut off, while
      // "30" means 30 ticks. A lone "s" leaves an empty string, which ParseFloat refuses.
      if (!arg.empty() && (arg.back() == 's' || arg.back() == 'S')) {
        c.kind = ScriptCommand::Kind::WaitSeconds;
        if (!ParseFloat(std::string_view(arg).substr(0, arg.size() - 1), c.seconds) || c.seconds < 0 ||
            c.seconds > kMaxSeconds) {
          fail(fmt::format("\"{}\" is not a number of seconds from 0 to {:.0f}", arg, kMaxSeconds));
          continue;
        }
      } else {
        c.kind = ScriptCommand::Kind::WaitTicks;
        if (!ParseInt(arg, c.ticks) || c.ticks < 0 || c.ticks > kMaxTicks) {
          fail(fmt::format("\"{}\" is not a number of ticks from 0 to {}", arg, kMaxTicks));
          continue;
        }
      }
    } else if (verb == "screenshot") {
      c.kind = ScriptCommand::Kind::Screenshot;
      if (w.size() != 2) {
        fail("screenshot takes one file name");
        continue;
      }
      c.file = w[1];
    } else if (verb == "texts") {
      c.kind = ScriptCommand::Kind::Texts;
      if (w.size() != 2) {
        fail("texts takes one file name");
        continue;
      }
      c.file = w[1];
    } else if (verb == "quit") {
      c.kind = ScriptCommand::Kind::Quit;
      if (w.size() != 1) {
        fail("quit takes nothing");
        continue;
      }
    } else {
      fail(fmt::format("unknown command \"{}\"", w[0]));
      continue;
    }
    // Every failing branch above has moved on to the next line, so only complete commands arrive
    // here, in script order.
    script.commands.push_back(std::move(c));
  }
  return script;
}

// ---------------------------------------------------------------------------

// Each builder names the fields its command has; Queue adds it and hands the
// driver back for the next.
ScriptDriver& ScriptDriver::Queue(ScriptCommand command) {
  Add(std::move(command));
  return *this;
}

using Kind = ScriptCommand::Kind;

ScriptDriver& ScriptDriver::Tap(std::string path, int finger) {
  return Queue({.kind = Kind::Tap, .path = std::move(path), .finger = finger});
}
ScriptDriver& ScriptDriver::TapAt(Vec2 screen, int finger) {
  return Queue({.kind = Kind::Tap, .at = screen, .finger = finger});
}
ScriptDriver& ScriptDriver::Press(std::string path, int finger) {
  return Queue({.kind = Kind::Press, .path = std::move(path), .finger = finger});
}
ScriptDriver& ScriptDriver::PressAt(Vec2 screen, int finger) {
  return Queue({.kind = Kind::Press, .at = screen, .finger = finger});
}
ScriptDriver& ScriptDriver::Release(int finger) { return Queue({.kind = Kind::Release, .finger = finger}); }
ScriptDriver& ScriptDriver::Drag(int finger, Vec2 from, Vec2 to, int ticks) {
  return Queue({.kind = Kind::Drag, .at = from, .to = to, .finger = finger, .ticks = ticks});
}
ScriptDriver& ScriptDriver::Wheel(Vec2 screen, float notches) {
  return Queue({.kind = Kind::Wheel, .at = screen, .notches = notches});
}
ScriptDriver& ScriptDriver::PressKey(Key key) { return Queue({.kind = Kind::Key, .key = key}); }
ScriptDriver& ScriptDriver::HoldKey(Key key, int ticks) {
  return Queue({.kind = Kind::Hold, .ticks = std::max(ticks, 1), .key = key});
}
ScriptDriver& ScriptDriver::Wait(int ticks) { return Queue({.kind = Kind::WaitTicks, .ticks = ticks}); }
ScriptDriver& ScriptDriver::WaitSeconds(float seconds) {
  return Queue({.kind = Kind::WaitSeconds, .seconds = seconds});
}
ScriptDriver& ScriptDriver::Screenshot(std::string file) {
  return Queue({.kind = Kind::Screenshot, .file = std::move(file)});
}
ScriptDriver& ScriptDriver::Quit() { return Queue({.kind = Kind::Quit}); }

void ScriptDriver::Add(ScriptCommand command) {
  // Commands made in code bypass the reader: hold them to its limits too.
  command.ticks = std::clamp(command.ticks, command.kind == Kind::Hold ? 1 : 0, kMaxTicks);
  // Finiteness is tested first because clamp hands a NaN back unchanged. An infinite wait becomes
  // no wait at all, not the longest one.
  command.seconds = std::isfinite(command.seconds) ? std::clamp(command.seconds, 0.0F, kMaxSeconds) : 0.0F;
  commands_.push_back(std::move(command));
}

// All or nothing: one bad line keeps the whole script out of the queue. Good commands are added
// behind those already waiting. `errors` may be null; otherwise its old content is replaced, with
// an empty list on success.
bool ScriptDriver::LoadText(std::string_view text, std::vector<ScriptError>* errors) {
  Script script = ParseScript(text);
  if (errors) *errors = script.errors;
  if (!script.ok()) {
    for (const auto& e : script.errors) log::Error(fmt::format("input script {}", e.Text()));
    return false;
  }
  for (auto& c : script.commands) Add(std::move(c));
  return true;
}

bool ScriptDriver::LoadFile(const std::filesystem::path& file, std::vector<ScriptError>* errors) {
  // Opened as binary so that the bytes arrive unchanged on every platform; ParseScript drops the
  // carriage returns itself.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (errors) *errors = {{0, fmt::format("cannot read {}", file.string())}};
    log::Error(fmt::format("input script: cannot read {}", file.string()));
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return LoadText(text.str(), errors);
}

// Finds a node by full path or by the end of one. Null means that the path is empty or nothing
// matches.
Node* ScriptDriver::FindNode(std::string_view path) const {
  if (path.empty()) return nullptr;
  // An exact path wins even if that node is inactive; the preference for active nodes applies only
  // to the search below.
  if (Node* direct = scene_.Find(path)) return direct;
  // The first node, depth first, whose path ends with `path`; active ones first.
  const std::string suffix = "/" + std::string(path);
  Node* inactive_match = nullptr;
  Node* found = nullptr;
  // The lambda receives itself as an argument because it has no name to call itself by.
  auto visit = [&](auto&& self, Node& node) -> void {
    // Once an active match is found, the rest of the walk unwinds without looking further.
    if (found) return;
    const std::string p = node.Path();
    // The leading slash in the suffix makes only whole names match: "Button" finds "Menu/Button"
    // but not "Menu/BigButton".
    if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0) {
      if (node.ActiveInHierarchy()) {
        found = &node;
        return;
      }
      if (!inactive_match) inactive_match = &node;
    }
    for (const auto& child : node.children()) self(self, *child);
  };
  visit(visit, scene_.root());
  return found ? found : inactive_match;
}

// A button is aimed at by the centre of its hit area, which need not be the node's own position.
Vec2 ScriptDriver::ScreenPointOf(const Node& node) {
  const auto* button = node.GetComponent<ui::Button>();
  return ui::WorldToScreen(button ? button->HitCenterWorld() : node.world_position());
}

std::optional<Vec2> ScriptDriver::ScreenPointOf(std::string_view path) const {
  Node* node = FindNode(path);
  if (!node) return std::nullopt;
  return ScreenPointOf(*node);
}

// Starts a command and says whether it needs ticks. True means that Step is to run total_ times;
// false means that the command is already finished or could not be carried out, and Tick moves on
// to the next.
bool ScriptDriver::Begin(ScriptCommand command) {
  // Stored before anything else because Step reads it again on later ticks, after the command has
  // left the queue.
  current_ = std::move(command);
  const ScriptCommand& c = current_;
  step_ = 0;
  const std::string where = c.line > 0 ? fmt::format("input script line {}", c.line) : std::string("input script");
  switch (c.kind) {
    case ScriptCommand::Kind::Tap:
    case ScriptCommand::Kind::Press:
    case ScriptCommand::Kind::Wheel: {
      point_ = c.at;
      if (!c.path.empty()) {
        Node* node = FindNode(c.path);
        if (!node) {
          // A missing node counts as a failure but does not stop the script; the commands after it
          // still run.
          ++failures_;
          log::Error(fmt::format("{}: there is no node \"{}\" to tap", where, c.path));
          return false;
        }
        if (!node->ActiveInHierarchy())
          log::Warning(fmt::format("{}: \"{}\" is not active; the touch lands on whatever is there", where, c.path));
        // The point is taken once, at the start, so a tap lifts the finger where it went down even
        // if the node moves in between.
        point_ = ScreenPointOf(*node);
      }
      // A tap is down in one tick and up in the next, a press only down. The value goes unused for
      // a wheel turn, which is queued right here.
      total_ = c.kind == ScriptCommand::Kind::Tap ? 2 : 1;
      if (c.kind == ScriptCommand::Kind::Wheel) {
        // The pointer moves there first (a mouse is over what it scrolls).
        InputEvent e;
        e.kind = InputEventKind::Wheel;
        e.position = point_;
        e.wheel = c.notches;
        Input::Queue(e);
        return false;
      }
      return true;
    }
    case ScriptCommand::Kind::Release: total_ = 1; return true;
    // One tick for down, c.ticks for moves and one for up: a drag of 3 ticks takes 5.
    case ScriptCommand::Kind::Drag: total_ = c.ticks + 2; return true;
    case ScriptCommand::Kind::Key: total_ = 2; return true;
    // "hold space 3" takes four ticks: down in step 0, nothing in steps 1 and 2, up in step 3.
    case ScriptCommand::Kind::Hold: total_ = c.ticks + 1; return true;
    // A wait of zero is over at once, so the next command starts in the same tick.
    case ScriptCommand::Kind::WaitTicks: total_ = c.ticks; return total_ > 0;
    case ScriptCommand::Kind::WaitSeconds:
      // Rounds up, so a wait is not cut short: at 60 ticks a second, 0.01 s is 0.6 ticks and
      // becomes 1. The small subtraction absorbs division error, as a quotient of 90.0000005 would
      // otherwise turn into 91.
      total_ = static_cast<int>(std::ceil(c.seconds / Time::kTickSeconds - 1e-6));
      return total_ > 0;
    case ScriptCommand::Kind::Screenshot:
      if (screenshot_)
        screenshot_(c.file);
      else
        log::Warning(fmt::format("{}: nothing takes screenshots in this run; {} is not written", where, c.file));
      return false;
    case ScriptCommand::Kind::Texts:
      if (texts_)
        texts_(c.file);
      else
        log::Warning(fmt::format("{}: nothing writes texts in this run; {} is not written", where, c.file));
      return false;
    case ScriptCommand::Kind::Quit:
      // A handler set on the driver takes the place of the engine's own quit; the engine is asked
      // only when there is none.
      if (quit_)
        quit_();
      else if (Engine::Current())
        Engine::Current()->RequestQuit();
      return false;
  }
  return false;
}

// Runs once a tick while a command is active, with step_ going from 0 to total_ - 1. It only
// queues events; Tick does the counting.
void ScriptDriver::Step() {
  const ScriptCommand& c = current_;
  auto finger_event = [&](InputEventKind kind, Vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.finger = c.finger;
    e.position = at;
    Input::Queue(e);
    // The old entry goes before a new one is added, so each finger has at most one, holding its
    // latest position. A finger that goes up is left with none.
    std::erase_if(fingers_, [&](const auto& f) { return f.first == c.finger; });
    if (kind != InputEventKind::FingerUp) fingers_.emplace_back(c.finger, at);
  };
  switch (c.kind) {
    case ScriptCommand::Kind::Tap:
      finger_event(step_ == 0 ? InputEventKind::FingerDown : InputEventKind::FingerUp, point_);
      break;
    case ScriptCommand::Kind::Press: finger_event(InputEventKind::FingerDown, point_); break;
    case ScriptCommand::Kind::Release: {
      Vec2 at{};
      bool known = false;
      for (const auto& f : fingers_)
        if (f.first == c.finger) {
          at = f.second;
          known = true;
        }
      // For a finger this driver has not put down, the current pointer position stands in, and the
      // up event is still sent.
      if (!known) at = Input::PointerPosition();
      finger_event(InputEventKind::FingerUp, at);
      break;
    }
    case ScriptCommand::Kind::Drag: {
      if (step_ == 0) {
        finger_event(InputEventKind::FingerDown, c.at);
      } else if (step_ <= c.ticks) {
        // With 4 ticks, step 1 is a quarter of the way and step 4 is exactly the end point. There
        // is no division by zero: a drag of 0 ticks goes from step 0 straight to the branch below.
        const float t = static_cast<float>(step_) / static_cast<float>(c.ticks);
        finger_event(InputEventKind::FingerMove, c.at + (c.to - c.at) * t);
      } else {
        finger_event(InputEventKind::FingerUp, c.to);
      }
      break;
    }
    case ScriptCommand::Kind::Key:
    case ScriptCommand::Kind::Hold: {
      // Down in the first tick, up in the last; held in between.
      if (step_ != 0 && step_ != total_ - 1) break;
      InputEvent e;
      e.kind = step_ == 0 ? InputEventKind::KeyDown : InputEventKind::KeyUp;
      e.key = c.key;
      Input::Queue(e);
      break;
    }
    default: break;  // waits
  }
}

// Begins commands until one needs ticks, then plays its first step in this same tick. At most one
// command is active, so two fingers down together take separate press commands.
void ScriptDriver::Tick(float /*delta_seconds*/) {
  // A command is dropped once it starts: the bot feeds the driver for as
  // long as it plays, and what has run is never needed again.
  while (!active_ && !commands_.empty()) {
    ScriptCommand c = std::move(commands_.front());
    commands_.pop_front();
    active_ = Begin(std::move(c));
  }
  if (!active_) return;
  Step();
  // The next command starts no earlier than the following tick: a tap begun in tick 10 goes up in
  // tick 11, and what comes after it begins in tick 12.
  if (++step_ >= total_) active_ = false;
}

}  // namespace engine::input
