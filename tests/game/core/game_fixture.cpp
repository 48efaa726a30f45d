/*
 * Starts and stops the game under test; Quit must run while the engine still exists, and stopping
 * twice is harmless.
 */
#include "tests/game/core/game_fixture.h"

#include "game/app/game_setup.h"

namespace testing_support {

void GameFixture::StartGame() {
  engine_ = std::make_unique<engine::Engine>();
  game::BuildMainScene(*engine_);
  engine_->Tick();
}

void GameFixture::StopGame() {
  if (!engine_) return;
  engine_->Quit();
  engine_.reset();
}

}  // namespace testing_support
