#pragma once
// The screen that runs the round, as the machine's parts reach it: the lamps
// report where the ball landed, the insert button's hold bets, the bonus
// target refreshes the purse and the controller settles the round at quit.
// The main screen (game/screens/main) is the one host and registers itself
// while it is live, so the machine below needs none of the screens' headers.
#include <string>

#include "engine/scene/node.h"

namespace game {

class Round;
class StageEffects;

class MachineHost {
 public:
  // The live host, or null (no main screen yet, or it is gone).
  static inline MachineHost* Current = nullptr;

  virtual Round& round() = 0;
  // The stage in play, or null.
  virtual StageEffects* stage() = 0;
  // A lit target took the ball.
  virtual void HitOn() = 0;
  // An armed target that was not lit took the ball (or something else entered one).
  virtual void CountMiss() = 0;
  // The ball ended its bet.
  virtual void FinishRound() = 0;
  // One point bet, from the insert button `bt`.
  virtual void InsertPoint(engine::Node* bt) = 0;
  // The purse changed outside the round.
  virtual void UpdateAllPoints() = 0;
  // Shows a prize the playfield gave: `value` of the item drawn as `icon`.
  virtual void ShowGotItem(const std::string& caption, const std::string& icon, int value) = 0;

 protected:
  MachineHost() = default;
  MachineHost(const MachineHost&) = default;
  MachineHost& operator=(const MachineHost&) = default;
  ~MachineHost() = default;
};

}  // namespace game
