#include "game/core/game_main.h"

#include "engine/time/time.h"

namespace game {

void GameMain::OnCreate() {
  Inst = this;
  engine::Time::SetTargetFrameRate(60);
}

void GameMain::OnUpdate() { CacheDeltaTime = engine::Time::DeltaTime(); }

void GameMain::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

}  // namespace game
