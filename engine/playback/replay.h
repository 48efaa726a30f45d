#pragma once
// Replays: a run's seed, the preference store it started from, every input
// event in the tick it was applied, and the store it ended with. The game is
// deterministic by seed and input, so playing the events back on the same
// store from the same seed ends with the same store, byte for byte; a bug
// report can carry its replay.
//
// The text form, one item per line (strings are JSON strings):
//
//   marble replay 1
//   seed 7
//   clock 639337056636461098          the local clock at the start (date-time ticks)
//   overlay                           the debug overlays were on at the start
//   config "text"                     the program's config file, when it had one
//   setting "key" "value"             settings given on the command line
//   pref "PlayerSaveJ" "{...}"        the store at the start, one key a line
//   at 12 down 0 360.5 1000           tick, finger down/move/up: finger id, screen x, y
//   at 30 key-down space              key-down / key-up: the key's script name
//   at 41 focus-lost                  focus-lost / focus-gained / quit
//   at 50 text "dot"                  text typed into a field (a JSON string)
//   at 60 command "purse 100"         a command of the program driving the game (a JSON string)
//   end 4000                          ticks the run took
//   final "PlayerSaveJ" "{...}"       the store at the end
//
// Events a key played on its button (InputEvent::derived) are not written:
// the key is, and it plays them again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine::input {

using StoreSnapshot = std::vector<std::pair<std::string, std::string>>;

struct ReplayEvent {
  std::uint64_t tick = 0;  // the tick whose input phase applied it (0 = the first)
  InputEvent event;
};

struct Replay {
  // The longest run a replay may hold, in ticks, as for --frames (about 193 days).
  static constexpr std::uint64_t kMaxTicks = 1'000'000'000;

  std::uint64_t seed = 0;
  // The debug overlays were on from the start: their text field can take
  // the keyboard from the game, so a replay starts them the same way.
  bool overlay = false;
  // The local clock at the start. While a run is recorded or replayed the
  // clock follows its ticks from there (TickClock), so what the game stores
  // from the clock comes out the same.
  std::int64_t clock = 0;
  std::optional<std::string> config;
  StoreSnapshot settings;
  StoreSnapshot start;
  std::vector<ReplayEvent> events;
  std::uint64_t end_tick = 0;
  StoreSnapshot final;

  std::string ToText() const;
  // Nullopt with `error` ("line 4: ...") for text that is not a replay.
  static std::optional<Replay> Parse(std::string_view text, std::string* error);
};

// The key's name in scripts and replays ("space"), and back.
std::string_view KeyName(Key key);

// Keys of `a` and `b` whose values differ or that only one of them has, sorted.
std::vector<std::string> DifferentKeys(const StoreSnapshot& a, const StoreSnapshot& b);

// Records the input `engine` applies, from construction to destruction.
class ReplayRecorder {
 public:
  ReplayRecorder(const Engine& engine, Replay& into);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

 private:
  const Engine& engine_;
  Replay& into_;
};

// Holds the local clock (engine::LocalClock) at `start` plus the ticks run
// times the tick's length, from construction to destruction. Add it to the
// engine in Phase::Input.
class TickClock final : public TickSystem {
 public:
  TickClock(const Engine& engine, std::int64_t start);
  ~TickClock() override;
  TickClock(const TickClock&) = delete;
  TickClock& operator=(const TickClock&) = delete;
  void Tick(float delta_seconds) override;

 private:
  const Engine& engine_;
  std::int64_t start_;
};

// Queues each tick's recorded events so that tick's input phase applies
// them. Add it to the engine in Phase::EndOfFrame; it queues the first
// tick's events when made.
class ReplayPlayer final : public TickSystem {
 public:
  ReplayPlayer(const Engine& engine, const Replay& replay);
  void Tick(float delta_seconds) override;
  // Every event played and the run as long as the recorded one.
  bool done() const;

 private:
  void QueueTick(std::uint64_t tick);
  const Engine& engine_;
  const Replay& replay_;
  std::size_t next_ = 0;
};

}  // namespace engine::input
