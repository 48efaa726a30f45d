/*
 * Turns a recorded run into text and back, and does the recording and the playing. While a run is
 * recorded, an observer on Input appends each event that is not derived, stamped with the engine's
 * tick count. ToText writes the result one item a line and Parse reads it back, refusing events
 * and sections that are out of order. For playback, ReplayPlayer hands the events to Input one
 * tick ahead while TickClock pins the local clock to the ticks run. Both sides count time by
 * ticks_run() alone, so an event is applied in the tick it was recorded in.
 */
#include "engine/playback/replay.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/playback/script_driver.h"
#include "engine/time/local_clock.h"
#include "engine/time/time.h"

namespace engine::input {
namespace {

// ToText writes this line and Parse compares the first non-blank line with it exactly, so changing
// it makes every replay already saved unreadable.
constexpr std::string_view kHeader = "marble replay 1";

// The JSON form escapes line breaks and quotes, so a value holding several lines still takes one
// line of the replay, which Parse needs because it splits the text at line breaks first.
std::string Quote(const std::string& s) { return nlohmann::json(s).dump(); }

// Splits off the first space-separated word of `rest`.
std::string_view Word(std::string_view& rest) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // Only the one space after the word is dropped, so whatever follows, such as a JSON string, is
  // left untouched in `rest`. At the end of the line both the word and `rest` come out empty,
  // which callers use to notice missing or surplus words.
  const auto end = rest.find(' ');
  const std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return word;
}

// Reads the whole word or fails: "12x" is refused because the conversion stops before the end of
// the word, and a number too large for T is refused through the error code.
template <typename T>
bool Number(std::string_view word, T& out) {
  if (word.empty()) return false;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc{} && end == word.data() + word.size();
}

// Two JSON strings: `"key" "value"`.
bool KeyValue(std::string_view rest, std::pair<std::string, std::string>& out) {
  // The key never holds a space outside its quotes' escapes... but a value may:
  // read the key as one JSON value, then the rest of the line as the other.
  try {
    // `used` ends as the index of the key's closing quote. For "a\"b" "v" the quote at index 3 is
    // skipped because the backslash at 2 escapes it, and the loop stops at 5.
    std::size_t used = 0;
    // The key ends at the first closing quote not escaped.
    bool escaped = false;
    if (rest.empty() || rest.front() != '"') return false;
    for (used = 1; used < rest.size(); ++used) {
      if (escaped) escaped = false;
      else if (rest[used] == '\\') escaped = true;
      else if (rest[used] == '"') break;
    }
    // The loop ran off the end without finding a closing quote, so there is no key to cut out.
    if (used >= rest.size()) return false;
    const auto key = nlohmann::json::parse(rest.substr(0, used + 1));
    // The JSON reader skips the space before the value and throws on anything left after it, so a
    // third item on the line makes the whole line fail.
    const auto value = nlohmann::json::parse(rest.substr(used + 1));
    if (!key.is_string() || !value.is_string()) return false;
    out = {key.get<std::string>(), value.get<std::string>()};
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

// The inverse of ParseEvent; the two must agree on every word and on the order of the numbers. fmt
// writes a float with the fewest digits that read back to the same value, so positions survive the
// trip through text exactly.
std::string EventText(const InputEvent& e) {
  switch (e.kind) {
    case InputEventKind::FingerDown: return fmt::format("down {} {} {}", e.finger, e.position.x, e.position.y);
    case InputEventKind::FingerMove: return fmt::format("move {} {} {}", e.finger, e.position.x, e.position.y);
    case InputEventKind::FingerUp: return fmt::format("up {} {} {}", e.finger, e.position.x, e.position.y);
    case InputEventKind::KeyDown: return fmt::format("key-down {}", KeyName(e.key));
    case InputEventKind::KeyUp: return fmt::format("key-up {}", KeyName(e.key));
    case InputEventKind::FocusGained: return "focus-gained";
    case InputEventKind::FocusLost: return "focus-lost";
    case InputEventKind::QuitRequest: return "quit";
    case InputEventKind::Text: return fmt::format("text {}", Quote(e.text));
    case InputEventKind::Wheel: return fmt::format("wheel {} {} {}", e.wheel, e.position.x, e.position.y);
    case InputEventKind::Command: return fmt::format("command {}", Quote(e.text));
  }
  // Reached only when the kind matches none of the cases above. The switch has no default, so a
  // compiler can warn when a new kind is left out.
  return "quit";
}

// Reads what follows the tick on an "at" line. Nullopt stands for an unknown word, a missing or
// malformed operand, or something left over; Parse turns it into an error naming the line.
std::optional<InputEvent> ParseEvent(std::string_view rest) {
  const std::string_view what = Word(rest);
  InputEvent e;
  if (what == "down" || what == "move" || what == "up") {
    e.kind = what == "down" ? InputEventKind::FingerDown
             : what == "move" ? InputEventKind::FingerMove
                              : InputEventKind::FingerUp;
    // Each Word call takes the next word off `rest`, so the left-to-right order of || is what
    // assigns finger, x and y correctly.
    if (!Number(Word(rest), e.finger) || !Number(Word(rest), e.position.x) || !Number(Word(rest), e.position.y))
      return std::nullopt;
  } else if (what == "key-down" || what == "key-up") {
    e.kind = what == "key-down" ? InputEventKind::KeyDown : InputEventKind::KeyUp;
    const std::string_view name = Word(rest);
    // KeyFromName has no entry for "other", because scripts cannot ask for it, yet KeyName writes
    // it for recorded keys. It is therefore matched here first.
    if (name == "other") {
      e.key = Key::Other;
    } else {
      const auto key = KeyFromName(name);
      if (!key) return std::nullopt;
      e.key = *key;
    }
  } else if (what == "wheel") {
    e.kind = InputEventKind::Wheel;
    if (!Number(Word(rest), e.wheel) || !Number(Word(rest), e.position.x) || !Number(Word(rest), e.position.y))
      return std::nullopt;
  } else if (what == "focus-gained") {
    e.kind = InputEventKind::FocusGained;
  } else if (what == "focus-lost") {
    e.kind = InputEventKind::FocusLost;
  } else if (what == "quit") {
    e.kind = InputEventKind::QuitRequest;
  } else if (what == "text" || what == "command") {
    e.kind = what == "text" ? InputEventKind::Text : InputEventKind::Command;
    try {
      const auto text = nlohmann::json::parse(rest);
      if (!text.is_string()) return std::nullopt;
      e.text = text.get<std::string>();
    } catch (const nlohmann::json::exception&) {
      return std::nullopt;
    }
    // Returns before the check for leftovers below: the JSON was parsed from `rest` without
    // shortening it, so that check would refuse every text and command.
    return e;
  } else {
    return std::nullopt;
  }
  if (!Word(rest).empty()) return std::nullopt;
  return e;
}

}  // namespace

// ParseEvent reads these names back through KeyFromName, so a name changed here has to change
// there too, or recordings that use the key are refused.
std::string_view KeyName(Key key) {
  switch (key) {
    case Key::Back: return "back";
    case Key::Fullscreen: return "fullscreen";
    case Key::DebugOverlay: return "debug";
    case Key::Space: return "space";
    case Key::Enter: return "enter";
    case Key::Down: return "down";
    case Key::C: return "c";
    case Key::Backspace: return "backspace";
    case Key::M: return "m";
    case Key::Other: return "other";
    case Key::Up: return "up";
    case Key::Left: return "left";
    case Key::Right: return "right";
    case Key::Tab: return "tab";
    case Key::BackTab: return "backtab";
    case Key::PageUp: return "pageup";
    case Key::PageDown: return "pagedown";
    case Key::Home: return "home";
    case Key::End: return "end";
    case Key::Y: return "y";
    case Key::N: return "n";
    case Key::Any: return "any";
  }
  return "other";
}

// The order matters to Parse: the header comes first, "pref" lines and events stand before "end",
// and "final" lines after it. The overlay and config lines appear only when they are set.
std::string Replay::ToText() const {
  std::string out = fmt::format("{}\nseed {}\n", kHeader, seed);
  out += fmt::format("clock {}\n", clock);
  if (overlay) out += "overlay\n";
  if (config) out += fmt::format("config {}\n", Quote(*config));
  for (const auto& [k, v] : settings) out += fmt::format("setting {} {}\n", Quote(k), Quote(v));
  for (const auto& [k, v] : start) out += fmt::format("pref {} {}\n", Quote(k), Quote(v));
  for (const auto& e : events) out += fmt::format("at {} {}\n", e.tick, EventText(e.event));
  out += fmt::format("end {}\n", end_tick);
  for (const auto& [k, v] : final) out += fmt::format("final {} {}\n", Quote(k), Quote(v));
  return out;
}

// Reads line by line and gives up at the first bad one, so a caller gets either a complete replay
// or nullopt, not a half-filled one. `error` may be null.
std::optional<Replay> Replay::Parse(std::string_view text, std::string* error) {
  Replay replay;
  int number = 0;
  bool header = false, seeded = false, ended = false;
  std::uint64_t last_tick = 0;
  const auto fail = [&](std::string_view why) {
    // An empty file has no line to name.
    if (error) *error = number > 0 ? fmt::format("line {}: {}", number, why) : std::string(why);
    return std::nullopt;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Steps over the line break. On a last line without one, this lands past the end of the text
    // and the loop stops.
    pos = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are skipped but were counted above, so the line numbers in errors match what an
    // editor shows.
    if (line.empty()) continue;
    if (!header) {
      if (line != kHeader) return fail(fmt::format("not a replay (the first line should be \"{}\")", kHeader));
      header = true;
      continue;
    }
    std::string_view rest = line;
    const std::string_view word = Word(rest);
    if (word == "seed") {
      if (!Number(Word(rest), replay.seed) || !rest.empty()) return fail("seed needs one whole number");
      seeded = true;
    } else if (word == "clock") {
      if (!Number(Word(rest), replay.clock) || !rest.empty()) return fail("clock needs one whole number");
    } else if (word == "overlay") {
      if (!rest.empty()) return fail("overlay takes nothing after it");
      replay.overlay = true;
    } else if (word == "config") {
      try {
        const auto text = nlohmann::json::parse(rest);
        if (!text.is_string()) return fail("config needs a JSON string");
        replay.config = text.get<std::string>();
      } catch (const nlohmann::json::exception&) {
        return fail("config needs a JSON string");
      }
    } else if (word == "setting") {
      std::pair<std::string, std::string> kv;
      if (!KeyValue(rest, kv)) return fail("setting needs a key and a value, as JSON strings");
      replay.settings.push_back(std::move(kv));
    } else if (word == "pref" || word == "final") {
      std::pair<std::string, std::string> kv;
      if (!KeyValue(rest, kv)) return fail(fmt::format("{} needs a key and a value, as JSON strings", word));
      if (word == "pref" && ended) return fail("pref after end");
      if (word == "final" && !ended) return fail("final before end");
      (word == "pref" ? replay.start : replay.final).push_back(std::move(kv));
    } else if (word == "at") {
      ReplayEvent e;
      if (ended) return fail("an event after end");
      if (!Number(Word(rest), e.tick)) return fail("at needs a tick number");
      if (e.tick > kMaxTicks) return fail(fmt::format("at {} is past the longest run, {} ticks", e.tick, kMaxTicks));
      // Equal ticks are fine, since several events can fall in one tick. A smaller one is refused
      // because QueueTick stops at the first event that is still to come and relies on the list
      // being sorted.
      if (e.tick < last_tick) return fail("ticks go backwards");
      const auto event = ParseEvent(rest);
      if (!event) return fail(fmt::format("cannot read the event \"{}\"", rest));
      e.event = *event;
      last_tick = e.tick;
      replay.events.push_back(e);
    } else if (word == "end") {
      if (!Number(Word(rest), replay.end_tick) || !rest.empty()) return fail("end needs one whole number");
      if (replay.end_tick > kMaxTicks)
        return fail(fmt::format("end {} is longer than the longest run, {} ticks", replay.end_tick, kMaxTicks));
      // With "at 60" as the last event, "end 59" is refused and "end 60" accepted.
      if (replay.end_tick < last_tick) return fail("end comes before the last event");
      ended = true;
    } else {
      return fail(fmt::format("unknown line \"{}\"", word));
    }
  }
  // The remaining checks are for lines that never came, which no single line could reveal. Clock
  // is not among them: without its line it stays 0.
  if (!header) return fail("an empty file, not a replay");
  if (!seeded) return fail("no seed line");
  if (!ended) return fail("no end line (the recording was cut short)");
  return replay;
}

std::vector<std::string> DifferentKeys(const StoreSnapshot& a, const StoreSnapshot& b) {
  // Pointers into `a` and `b`, null where a snapshot lacks the key. They avoid copying the values
  // and stay valid because neither vector changes here. If a snapshot repeats a key, its last
  // value counts.
  std::map<std::string, std::pair<const std::string*, const std::string*>> both;
  for (const auto& [k, v] : a) both[k].first = &v;
  for (const auto& [k, v] : b) both[k].second = &v;
  std::vector<std::string> out;
  for (const auto& [k, values] : both)
    if (!values.first || !values.second || *values.first != *values.second) out.push_back(k);
  return out;
}

// Fills only `events`; the seed, the snapshots and end_tick are left to the owner of `into`. Both
// references are kept, so the engine and the replay must outlive the recorder.
ReplayRecorder::ReplayRecorder(const Engine& engine, Replay& into) : engine_(engine), into_(into) {
  Input::SetObserver([this](const InputEvent& e) {
    if (!e.derived) into_.events.push_back({engine_.ticks_run(), e});
  });
}

// The observer holds `this`, so it has to go before the object does, or the next input event would
// call into a destroyed recorder.
ReplayRecorder::~ReplayRecorder() { Input::SetObserver({}); }

namespace {
// The rate is rounded because one divided by a stored fraction of a second need not come out
// whole. At 60 game ticks a second, 150 ticks split into 2 whole seconds and 30 ticks over, giving
// 2k plus 30 * k / 60, or 2.5 seconds of clock.
std::int64_t ClockAt(std::int64_t start, std::uint64_t ticks) {
  // Whole ticks of the clock for each game tick, without drift over a long run.
  // Split so that no product overflows: (q * per + r) * K / per = q * K + r * K / per.
  const auto per_second = static_cast<std::uint64_t>(std::lround(1.0 / Time::kTickSeconds));
  constexpr auto k = static_cast<std::uint64_t>(LocalClock::kTicksPerSecond);
  const std::uint64_t whole = ticks / per_second;
  const std::uint64_t part = ticks % per_second * k / per_second;
  constexpr auto most = static_cast<std::uint64_t>(LocalClock::kMaxTicks);
  // Compares by division, since whole * k + part could overflow before it was checked. A run too
  // long for the clock's range stays at its last value.
  if (whole > (most - part) / k) return LocalClock::kMaxTicks;
  // The clock a replay starts from is read from its file: it may sit at either end.
  return LocalClock::Plus(start, static_cast<std::int64_t>(whole * k + part));
}
}  // namespace

// Sets the clock at once, so code that reads it before the first Tick already gets the replay's
// time.
TickClock::TickClock(const Engine& engine, std::int64_t start) : engine_(engine), start_(start) {
  LocalClock::Fix(ClockAt(start_, engine_.ticks_run()));
}
TickClock::~TickClock() { LocalClock::Release(); }
// Works from the total tick count, not from the delta, so a repeated call within one tick gives
// the same time.
void TickClock::Tick(float) { LocalClock::Fix(ClockAt(start_, engine_.ticks_run())); }

ReplayPlayer::ReplayPlayer(const Engine& engine, const Replay& replay) : engine_(engine), replay_(replay) {
  QueueTick(engine_.ticks_run());
}

void ReplayPlayer::Tick(float) {
  // At the end of tick N: what tick N + 1 applies.
  QueueTick(engine_.ticks_run() + 1);
}

// Events leave in recorded order and next_ only moves forward, so each is queued once. Comparing
// with <= also picks up events of ticks already past, for instance when the player is made after
// the engine has run some.
void ReplayPlayer::QueueTick(std::uint64_t tick) {
  while (next_ < replay_.events.size() && replay_.events[next_].tick <= tick) Input::Queue(replay_.events[next_++].event);
}

// Both halves are needed: with the last event at tick 60 and "end 4000", the queue is used up long
// before the run is as long as the recorded one.
bool ReplayPlayer::done() const { return next_ >= replay_.events.size() && engine_.ticks_run() >= replay_.end_tick; }

}  // namespace engine::input
