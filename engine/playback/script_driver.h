#pragma once
// Scripted input for tests, demos and screenshots: taps on nodes found by
// path, drags, keys and waits, queued into engine::Input as a device would.
// Run it as a TickSystem in the input phase (or call Tick yourself once per
// tick): what it queues in one tick is what the next tick's input sees.
//
// The text form, one command per line ('#' starts a comment; a path or file
// with spaces goes in double quotes):
//
//   tap Start/Menu/Record        tap the node (its button's hit centre), finger 0
//   tap 360,1000 1               tap a screen point (design pixels, top-left origin) with finger 1
//   press PATH|X,Y [FINGER]      put a finger down and keep it there
//   release [FINGER]             lift it where it is
//   drag FINGER X,Y X,Y TICKS    down at the first point, move to the second over TICKS ticks, up
//   wheel PATH|X,Y NOTCHES       turn the mouse wheel over a node or point (positive: away from the player)
//   key back                     press and release a key (the names are below)
//   hold down 60                 press a key and keep it down for 60 ticks, then let go (a pull of the plunger)
//   wait 30                      30 ticks (at most one day of ticks, 5184000)
//   wait 1.5s                    1.5 s of ticks (rounded up; at most 86400 s)
//   screenshot FILE              hand FILE to the screenshot handler
//   texts FILE                   hand FILE to the texts handler (the game appends every visible text to it)
//   quit                         hand over to the quit handler (default: the engine's quit request)
//
// Keys by name: back (or escape), enter, space, up, down, left, right, tab,
// backtab (or shift-tab), pageup, pagedown, home, end, y, n, c, m (or mute),
// backspace, fullscreen, debug; letter case does not matter.
//
// A tap takes two ticks (down, then up), a key two, a hold TICKS + 1 (`key X`
// is `hold X 1`), a drag TICKS + 2. A path
// is looked up from the scene's root first, then as the end of any node's
// path ("Start/Menu/Record" finds "Root/Main/UIRoot/Start/Menu/Record").
// A command that names no node is logged as an error and skipped.
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine::input {

struct ScriptCommand {
  enum class Kind { Tap, Press, Release, Drag, Wheel, Key, Hold, WaitTicks, WaitSeconds, Screenshot, Texts, Quit };
  Kind kind = Kind::WaitTicks;
  int line = 0;          // in the script text; 0 for commands made in code
  std::string path{};    // Tap, Press: the node; empty when `at` is given
  Vec2 at{};             // Tap, Press, Drag: screen point
  Vec2 to{};             // Drag: end point
  int finger = 0;
  int ticks = 0;         // Drag, Hold, WaitTicks
  float seconds = 0;     // WaitSeconds
  float notches = 0;     // Wheel
  Key key = Key::Other;  // Key, Hold
  std::string file{};    // Screenshot, Texts
};

struct ScriptError {
  int line = 0;
  std::string message;
  std::string Text() const;  // "line 3: ..."
};

struct Script {
  std::vector<ScriptCommand> commands;
  std::vector<ScriptError> errors;
  bool ok() const { return errors.empty(); }
};

// Reads the text form; lines that cannot be read are listed in `errors`
// (with their numbers) and left out of `commands`.
Script ParseScript(std::string_view text);
// The key named in a script ("back", ...), ignoring letter case.
std::optional<Key> KeyFromName(std::string_view name);

class ScriptDriver final : public TickSystem {
 public:
  explicit ScriptDriver(Scene& scene) : scene_(scene) {}

  ScriptDriver& Tap(std::string path, int finger = 0);
  ScriptDriver& TapAt(Vec2 screen, int finger = 0);
  ScriptDriver& Press(std::string path, int finger = 0);
  ScriptDriver& PressAt(Vec2 screen, int finger = 0);
  ScriptDriver& Release(int finger = 0);
  ScriptDriver& Drag(int finger, Vec2 from, Vec2 to, int ticks);
  ScriptDriver& Wheel(Vec2 screen, float notches);
  ScriptDriver& PressKey(Key key);
  // The key goes down now and up `ticks` ticks later (at least one).
  ScriptDriver& HoldKey(Key key, int ticks);
  ScriptDriver& Wait(int ticks);
  ScriptDriver& WaitSeconds(float seconds);
  ScriptDriver& Screenshot(std::string file);
  ScriptDriver& Quit();
  void Add(ScriptCommand command);

  // Parses and queues a script; false (nothing queued) when it has errors.
  bool LoadText(std::string_view text, std::vector<ScriptError>* errors = nullptr);
  bool LoadFile(const std::filesystem::path& file, std::vector<ScriptError>* errors = nullptr);

  void SetScreenshotHandler(std::function<void(const std::string& file)> handler) { screenshot_ = std::move(handler); }
  void SetTextsHandler(std::function<void(const std::string& file)> handler) { texts_ = std::move(handler); }
  void SetQuitHandler(std::function<void()> handler) { quit_ = std::move(handler); }

  void Tick(float delta_seconds) override;
  bool done() const { return commands_.empty() && !active_; }
  // Commands waiting to start; the ones that have started are dropped.
  std::size_t queued() const { return commands_.size(); }
  // Whether a queued command takes a screenshot (all are queued until the first tick).
  bool TakesScreenshots() const {
    for (const auto& c : commands_)
      if (c.kind == ScriptCommand::Kind::Screenshot) return true;
    return false;
  }
  // Commands that named a node that was not there.
  int failures() const { return failures_; }

  // Where a tap on the node at `path` lands, in screen points; nullopt when
  // there is no such node.
  std::optional<Vec2> ScreenPointOf(std::string_view path) const;
  // The centre of the node's button hit box, or the node's place without one.
  static Vec2 ScreenPointOf(const Node& node);
  Node* FindNode(std::string_view path) const;

 private:
  ScriptDriver& Queue(ScriptCommand command);
  // Starts the next command; false when it takes no tick.
  bool Begin(ScriptCommand command);
  void Step();

  Scene& scene_;
  std::deque<ScriptCommand> commands_;
  bool active_ = false;  // `current_` is in progress
  ScriptCommand current_;
  int step_ = 0;   // ticks already spent on `current_`
  int total_ = 0;  // ticks `current_` takes
  Vec2 point_{};
  std::vector<std::pair<int, Vec2>> fingers_;  // where each finger down is
  int failures_ = 0;
  std::function<void(const std::string&)> screenshot_;
  std::function<void(const std::string&)> texts_;
  std::function<void()> quit_;
};

}  // namespace engine::input
