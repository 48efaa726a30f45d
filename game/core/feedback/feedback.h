#pragma once
// What the player sees and hears at each moment of play, in one place: the
// machine and the screens call these when something happens, and each picks
// its sounds and effects. None of them touches a rule, the record or the
// shared random generator.
#include <cstdint>

#include "engine/scene/node.h"
#include "game/core/round/round_events.h"

namespace game::feedback {

// The round's steps (a listener of the round): the coins paid, a bet, the
// roulette's stop, a hit (a big prize's celebration), a miss, the cash-out,
// the video's coins.
void OnRoundEvent(const RoundEvent& event);

// The machine's own moments.
// The roulette's lamps moved on to a new pattern.
void RouletteStep();
// The plunger drawn down to another quarter of its pull (0..1), and let go.
void PlungerPulled(float share);
void Launched();
void PinTouched(const engine::Node& pin);

// The screens' moments.
void DollBought();
void StageUnlocked();
void FreeCoinArrived();
void AdRewardPaid();

// Every button: a click as it goes down, and its pressed look handed to the
// ButtonFeel that installs this.
void InstallButtonFeel();

}  // namespace game::feedback
