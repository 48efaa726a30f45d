#pragma once
// What the player sees and hears at each moment of play, in one place: the
// machine and the screens call these when something happens, and each picks
// its sounds and effects. None of them touches a rule, the record or the
// shared random generator.
#include <cstdint>

#include "engine/scene/node.h"

namespace game::feedback {

void RoundOpened();
void BetPlaced();
// The roulette's lamps moved on to a new pattern.
void RouletteStep();
void RouletteStopped(std::int32_t multiplier, bool big);
// The plunger's knob went down, and how far it is pulled now (0..1).
void PlungerPressed();
void PlungerPulled(float share);
void Launched();
void PinTouched(const engine::Node& pin);
void Hit(std::int32_t multiplier, std::int32_t points, bool big);
void Miss(std::int32_t bet);
void CashedOut(std::int32_t tickets);
void DollBought();
void StageUnlocked();
void FreeCoinArrived();
void AdRewardPaid();

// Every button: a click as it goes down, and its pressed look handed to the
// ButtonFeel that installs this.
void InstallButtonFeel();

}  // namespace game::feedback
