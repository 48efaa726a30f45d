#pragma once
// The round of the machine, without a scene: coins buy a round of ten
// points, each insert bets one point, stopping the roulette fixes the
// multiplier, a lit target pays bet x multiplier, an unlit one loses the bet,
// a balance of 0 ends the round and closing it turns the balance into
// tickets. The round keeps its state, writes the record's coins, tickets and
// statistics (through the saturating counters) and saves the record where a
// player must not lose a step; everything else (labels, hints, the ball, the
// lamps) belongs to whoever listens to its events.
//
// The numbers the stage and the roulette decide come in as values (the
// terms, the multiplier on show), so the rules can be played through in a
// test with nothing but a record.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "game/core/player_save_data.h"
#include "game/core/round/round_events.h"

namespace game {

// What a stage makes of a round.
struct RoundTerms {
  std::int32_t cost = 10;    // coins for a round
  std::int32_t betCap = 99;  // inserts are refused once the bet is above it
  // Tickets per point at closing; none: one ticket per point, exactly.
  std::optional<float> ticketBonus;

  // Rounding down is truncation of the single-precision product.
  std::int32_t TicketsFor(std::int32_t points) const {
    return ticketBonus ? static_cast<std::int32_t>(*ticketBonus * static_cast<float>(points)) : points;
  }
};

class Round {
 public:
  using Listener = std::function<void(const RoundEvent&)>;

  static constexpr std::int32_t kPointsPerRound = 10;
  static constexpr std::int32_t kVideoCoins = 50;
  static constexpr float kLaunchSpeedPerPull = 30.0F;

  // The state of the round in play; not stored (a quit converts the balance).
  std::int32_t curPoint = 0;   // balance of the round in play
  std::int32_t passPoint = 0;  // points bet on the current ball
  bool IsGameStart = false;    // a round has been opened
  bool StopAlready = false;    // the roulette is stopped for the current bet

  // A round on `record` (may be null: every step that needs it does nothing);
  // `persist` saves the record, called when a round opens, ends at 0 or is closed.
  explicit Round(PlayerSaveData* record = nullptr, std::function<void()> persist = {})
      : record_(record), persist_(std::move(persist)) {}
  Round(const Round& other)
      : curPoint(other.curPoint), passPoint(other.passPoint), IsGameStart(other.IsGameStart),
        StopAlready(other.StopAlready), record_(other.record_), persist_(other.persist_) {}
  Round& operator=(const Round&) = delete;
  virtual ~Round() = default;

  // Steps; each answers whether the rules allowed it.
  bool Open(const RoundTerms& terms);
  bool Insert(const RoundTerms& terms);
  bool StopRoulette(std::int32_t multiplier, bool big);
  // `atShootPoint`: the ball rests where the plunger can reach it.
  bool Launch(float pull, bool atShootPoint);
  void Hit(std::int32_t multiplier, bool big);
  void Miss();
  void EndBet();
  void CashOut(const RoundTerms& terms);
  void GrantVideoCoins();
  // At quit: an open round's balance becomes tickets one for one, uncounted.
  void SettleAtQuit();

  // Listeners hear every event after the one who shows the round (Show).
  // A copy of the round starts with none.
  int Subscribe(Listener listener);
  void Unsubscribe(int id);

 protected:
  virtual PlayerSaveData* Record() { return record_; }
  virtual void Persist() {
    if (persist_) persist_();
  }
  // The round's own view, first to hear each event.
  virtual void Show(const RoundEvent& /*event*/) {}

 private:
  void Raise(const RoundEvent& event);

  PlayerSaveData* record_ = nullptr;
  std::function<void()> persist_;
  std::vector<std::pair<int, Listener>> listeners_;
  int next_listener_ = 1;
};

}  // namespace game
