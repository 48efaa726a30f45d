#pragma once
// What a round tells whoever shows it: one event per step of the machine,
// carrying the numbers a screen, an effect or a sound needs, so that no
// listener has to read the round's state back to know what just happened.
// Events are raised after the step has changed the round and the record,
// synchronously, in the order the steps happen.
#include <cstdint>
#include <string_view>

namespace game {

enum class RoundEventKind : std::uint8_t {
  Refused,          // a step the rules do not allow; see `refusal`
  Opened,           // coins paid: `cost`, a fresh `balance`
  FirstRound,       // the first round ever was opened (the tutorial is due)
  BetInserted,      // one point moved from the balance to the bet; `spins` when it set the roulette spinning
  RouletteStopped,  // the multiplier fixed: `multiplier`, `big`, `bet`, `payout` = the preview bet x multiplier
  BallLaunched,     // the plunger's release reached the resting ball: `pull`, `speed`, `bet`
  Hit,              // a lit target: `multiplier`, `big`, `bet`, `payout`, the new `balance`, `highScore`
  Miss,             // a target that was not lit: the `bet` is lost, `balance` unchanged
  BetEnded,         // the ball ended its bet (after a hit or a miss); `balance`
  RoundFinished,    // the balance reached 0 when a bet ended: the round is over
  BetVoided,        // the round was closed with a bet in play: that `bet` ends unpaid
  CashedOut,        // the round was closed: `points` of balance became `tickets`
  VideoCoins,       // a watched video paid `coins`
};

enum class RoundRefusal : std::uint8_t {
  None,
  NotEnoughCoins,  // opening: fewer coins than `cost`
  BetCapReached,   // inserting: the bet is already above `cap`
  NoPointsToBet,   // inserting: no round open, or a balance of 0
  NothingBet,      // stopping the roulette with no bet
};

struct RoundEvent {
  RoundEventKind kind = RoundEventKind::Refused;
  RoundRefusal refusal = RoundRefusal::None;
  std::int32_t cost = 0;        // price of a round (Opened; Refused NotEnoughCoins)
  std::int32_t cap = 0;         // bet cap (Refused BetCapReached)
  std::int32_t bet = 0;         // points on the ball (or lost, or voided)
  std::int32_t balance = 0;     // the round's balance after the step
  std::int32_t multiplier = 0;  // RouletteStopped, Hit
  bool big = false;             // the multiplier is a big-prize one (RouletteStopped, Hit)
  bool spins = false;           // BetInserted: the roulette started spinning
  bool highScore = false;       // Hit: the balance is a new high score
  std::int32_t payout = 0;      // Hit: points won; RouletteStopped: what a hit would pay
  std::int32_t points = 0;      // CashedOut: balance turned into tickets
  std::int32_t tickets = 0;     // CashedOut
  std::int32_t coins = 0;       // VideoCoins
  float pull = 0;               // BallLaunched: the plunger's pull length
  float speed = 0;              // BallLaunched: the ball's upward speed
};

// A short name for logs and test messages.
constexpr std::string_view ToString(RoundEventKind kind) {
  switch (kind) {
    case RoundEventKind::Refused: return "refused";
    case RoundEventKind::Opened: return "opened";
    case RoundEventKind::FirstRound: return "first round";
    case RoundEventKind::BetInserted: return "bet inserted";
    case RoundEventKind::RouletteStopped: return "roulette stopped";
    case RoundEventKind::BallLaunched: return "ball launched";
    case RoundEventKind::Hit: return "hit";
    case RoundEventKind::Miss: return "miss";
    case RoundEventKind::BetEnded: return "bet ended";
    case RoundEventKind::RoundFinished: return "round finished";
    case RoundEventKind::BetVoided: return "bet voided";
    case RoundEventKind::CashedOut: return "cashed out";
    case RoundEventKind::VideoCoins: return "video coins";
  }
  return "?";
}

}  // namespace game
