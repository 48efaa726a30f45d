/*
 * Fills two static hooks of GameMain; the timer hook looks up CheckCoin::Inst on each call and
 * skips null.
 */
#include "game/screens/screen_hooks.h"

#include "game/core/game_main.h"
#include "game/screens/coin/check_coin.h"
#include "game/screens/coin/ui_offline.h"

namespace game {

void InstallScreenHooks() {
  GameMain::StepScreens = [] {
    if (CheckCoin::Inst) CheckCoin::Inst->CheckTimer();
  };
  GameMain::FocusScreens = [] { UI_Offline::CheckOffline(); };
}

}  // namespace game
