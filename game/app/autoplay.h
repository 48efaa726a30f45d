#pragma once
// The self-playing mode: a simple bot that plays the machine through the same
// buttons, plunger and physics as a player, for demos, end-to-end tests and
// the economy figures. It taps by queueing input, never by calling the round
// rules directly.
#include <array>
#include <chrono>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/engine.h"

namespace game {

struct AutoplayOptions {
  std::int64_t bets = 100;             // stop after this many bets have ended
  std::optional<std::int32_t> stage;   // play this stage (1..8) instead of the stored one
  std::uint64_t seed = 1;              // the bot's own choices
  double ball_timeout_seconds = 30.0;  // game time a launched ball may take to end its bet
};

struct AutoplayReport {
  std::int32_t stage = 1;
  std::int64_t rounds = 0;
  std::int64_t bets = 0;               // bets that ended (hit or miss)
  std::int64_t launches = 0;           // plunger releases that launched the ball
  std::int64_t points_bet = 0;
  std::int64_t points_paid = 0;
  std::array<std::int64_t, 11> hits_by_rate{};  // index = multiplier
  std::int64_t misses = 0;
  std::int64_t tickets = 0;            // won by closing rounds
  std::int64_t coins_spent = 0;
  std::int64_t coins_refilled = 0;     // the bot tops up its purse when it runs dry
  std::int64_t bonus_targets = 0;
  std::int64_t stuck_balls = 0;        // launched balls that did not end within the timeout
  std::int64_t ticks = 0;
  double seconds = 0;                  // real time the run took
  bool no_main_screen = false;         // the bot could not play: the main scene did not load

  // Points paid per point bet, bets and tickets per round.
  double PaidPerPointBet() const { return points_bet > 0 ? static_cast<double>(points_paid) / points_bet : 0; }
  double BetsPerRound() const { return rounds > 0 ? static_cast<double>(bets) / rounds : 0; }
  double TicketsPerRound() const { return rounds > 0 ? static_cast<double>(tickets) / rounds : 0; }
  std::string Summary() const;
};

// Self-play a tick at a time, for a host that owns the loop:
//
//   AutoplayRun run(engine, options);
//   if (run.Start()) while (run.Step()) {}
//   AutoplayReport report = run.Finish();
class AutoplayRun {
 public:
  AutoplayRun(engine::Engine& engine, const AutoplayOptions& options);
  ~AutoplayRun();
  AutoplayRun(const AutoplayRun&) = delete;
  AutoplayRun& operator=(const AutoplayRun&) = delete;

  // The first tick, which starts the main screen (and the stage asked for);
  // false, with `no_main_screen` set in the report, when there is no main
  // screen to play on.
  bool Start();
  // One decision and one tick; false once the bets are done or the engine
  // was asked to quit (no tick then).
  bool Step();
  // The report, with the totals read from the record.
  AutoplayReport Finish();

 private:
  class Bot;
  engine::Engine& engine_;
  AutoplayOptions options_;
  AutoplayReport report_;
  std::chrono::steady_clock::time_point started_;
  std::unique_ptr<Bot> bot_;
};

// Plays on an engine whose main scene is built; returns when the bets are done
// or the engine was asked to quit, or at once (with `no_main_screen` set) when
// there is no main screen to play on.
// Lets `engine` carry out the bot's commands (its purse, a stuck ball, the
// stage), in a self-played run and in its replay alike.
void InstallPlayCommands(engine::Engine& engine);

AutoplayReport RunAutoplay(engine::Engine& engine, const AutoplayOptions& options);

}  // namespace game
