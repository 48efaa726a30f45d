#pragma once
// The bonuses of one stage, on the root of each stage template: the ticket
// rate, the price of a round, the bet cap and the bonus target.
#include "engine/scenedata/component_table.h"
#include <cstdint>

#include "engine/scene/component.h"

namespace game {

class StageEffects final : public engine::Component {
  MARBLE_COMPONENT(StageEffects)

 public:
  std::int32_t ID = 0;
  float TicketBonus = 1.0F;  // tickets per point when a round is closed
  float CoinBonus = 1.0F;    // factor on the 10-coin price of a round
  float RateBonus = 1.0F;    // factor on the bet cap of 99
  bool sp = false;           // the bonus target is used on this stage

  // Applies the row of the effects table for ID; called right after the stage is built.
  void CheckEffect();
  // At the end of every bet: a 30 % chance to show the bonus target.
  void CheckBonus();

  // The round rules that follow from the bonuses; rounding down is truncation
  // of the single-precision product.
  std::int32_t RoundCost() const { return static_cast<std::int32_t>(10.0F * CoinBonus); }
  std::int32_t BetCap() const { return static_cast<std::int32_t>(99.0F * RateBonus); }
  std::int32_t TicketsFor(std::int32_t points) const {
    return static_cast<std::int32_t>(TicketBonus * static_cast<float>(points));
  }
};

MARBLE_SCENE_COMPONENT(StageEffects, (ID, TicketBonus, CoinBonus, RateBonus, sp), (CheckEffect, CheckBonus))

}  // namespace game
