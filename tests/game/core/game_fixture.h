#pragma once
// A game on a fresh store in a temporary folder, with the real built-in tables.
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/storage/preferences.h"
#include "game/core/game_main.h"
#include "tests/support/test_support.h"

namespace testing_support {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override { OpenStore(); }
  void TearDown() override {
    StopGame();
    engine::storage::SetSharedPreferences(nullptr);
    game::GameMain::saveData.reset();
  }

  void OpenStore() {
    std::string error;
    auto prefs = engine::storage::Preferences::Open(dir.path() / "preferences.db", &error);
    ASSERT_TRUE(prefs) << error;
    engine::storage::SetSharedPreferences(std::move(prefs));
  }
  engine::storage::Preferences& prefs() { return *engine::storage::SharedPreferences(); }

  // Builds the main scene and runs one tick.
  void StartGame();
  // Quits as the player would and drops the scene.
  void StopGame();
  // Quit, reopen the store from disk and start again.
  void Restart() {
    StopGame();
    engine::storage::SetSharedPreferences(nullptr);
    game::GameMain::saveData.reset();
    OpenStore();
    StartGame();
  }

  TempDir dir;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
