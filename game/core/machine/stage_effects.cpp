/*
 * Sets a stage's bonuses from its ID and rolls for the bonus target. CheckEffect has to run first
 * where sp comes from its table, since CheckBonus does nothing while sp is false.
 */
#include "game/core/machine/stage_effects.h"

#include "engine/random/random.h"
#include "game/core/machine/bonus_target.h"

namespace game {

void StageEffects::CheckEffect() {
  // A target still showing from an earlier stage would otherwise stay visible.
  if (SpecialBonus::Inst) SpecialBonus::Inst->Hide();
  switch (ID) {
    case 3: CoinBonus = 0.5F; break;
    case 4:
      if (SpecialBonus::Inst) SpecialBonus::Inst->SetIcon("icon_1");
      sp = true;
      break;
    case 5: TicketBonus = 1.2F; break;
    // BetCap rises from 99 to 198.
    case 6: RateBonus = 2.0F; break;
    case 7: TicketBonus = 1.5F; break;
    case 8:
      TicketBonus = 1.5F;
      if (SpecialBonus::Inst) SpecialBonus::Inst->SetIcon("icon_0");
      sp = true;
      break;
    default: break;  // the template's own values stay
  }
}

void StageEffects::CheckBonus() {
  if (!sp) return;
  if (engine::random::Shared().Range(0, 100) < 30 && SpecialBonus::Inst) SpecialBonus::Inst->Show();
}

}  // namespace game
