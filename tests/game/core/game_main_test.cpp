/*
 * Runs the whole game on the fixture's temporary store and checks what start-up, saving and
 * quitting do to the player record. A test usually stores a record with SaveDataJ, starts or
 * restarts the game, and then reads GameMain::saveData or the store. Quitting saves the running
 * game's record, so a test must stop the game before it stores a record of its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio.h"
#include "game/core/save_load_data.h"
#include "game/core/sound_manager.h"
#include "game/data/data_table_manager.h"
#include "tests/game/core/game_fixture.h"

namespace {

using game::GameMain;
using game::PlayerSaveData;

class GameMainTest : public testing_support::GameFixture {};

// Sets an environment variable for the scope of a test.
class ScopedEnv {
 public:
  // A null value removes the variable for the scope. The old value is copied into a string because
  // the pointer from getenv may stop being valid once setenv runs.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(GameMainTest, FirstLaunchPicksTheLanguageFromTheLocaleOnce) {
  struct Case {
    const char* lc_all;
    const char* lang;
    int expected;
  };
  // Language 0 is expected for the zh locales and 1 for the others. LC_ALL outranks LANG in both
  // directions: "zh" over en_US gives 0, and en_GB over zh_TW gives 1.
  const Case cases[] = {
      {nullptr, "zh_TW.UTF-8", 0}, {nullptr, "zh_CN.UTF-8", 0}, {"zh", "en_US.UTF-8", 0},
      {nullptr, "zh_HK", 0},       {nullptr, "en_US.UTF-8", 1}, {nullptr, "ja_JP.UTF-8", 1},
      {nullptr, "ko_KR.UTF-8", 1}, {nullptr, "C.UTF-8", 1},     {"en_GB.UTF-8", "zh_TW.UTF-8", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " / " + c.lang);
    // LC_MESSAGES is removed so that a value from the machine running the tests cannot decide the
    // language.
    ScopedEnv all("LC_ALL", c.lc_all), messages("LC_MESSAGES", nullptr), lang("LANG", c.lang);
    StopGame();  // its quit would save the last record over ours
    prefs().DeleteKey("PlayerSaveJ");
    prefs().Flush();
    Restart();
    EXPECT_EQ(GameMain::saveData->LanguageSet, c.expected);
    EXPECT_FALSE(GameMain::saveData->FirstLogin);
  }
  // A later launch never changes it.
  ScopedEnv lang("LANG", "zh_TW.UTF-8"), all("LC_ALL", nullptr);
  // The stored 1 contradicts the zh_TW locale, so a launch that read the locale again would end up
  // with 0.
  GameMain::saveData->LanguageSet = 1;
  GameMain::Save();
  Restart();
  EXPECT_EQ(GameMain::saveData->LanguageSet, 1);
}

TEST_F(GameMainTest, StageOneIsAlwaysUnlockedAndTheListIsSavedBack) {
  // Stage 1 is appended, not sorted in: {2, 3} becomes {2, 3, 1}, while {1, 4} already holds it
  // and stays unchanged.
  const struct {
    std::vector<std::int32_t> stored, expected;
  } cases[] = {{{}, {1}}, {{2, 3}, {2, 3, 1}}, {{1, 4}, {1, 4}}};
  for (const auto& c : cases) {
    StopGame();
    PlayerSaveData d;
    d.stageSave = c.stored;
    game::SaveLoadData::SaveDataJ(d);
    Restart();
    EXPECT_EQ(GameMain::Inst->_stageSaves, c.expected);
    GameMain::Save();
    EXPECT_EQ(game::SaveLoadData::LoadDataJ().stageSave, c.expected);
  }
}

TEST_F(GameMainTest, QuitSavesDollsInLoadThenPurchaseOrder) {
  PlayerSaveData d;
  // The ids are out of numeric order on purpose, so sorting them by id would show in the result.
  d.dollSave = {game::DollSave(5), game::DollSave(2)};
  game::SaveLoadData::SaveDataJ(d);
  StartGame();
  game::DollSave bought(9);
  bought.buy_date = "today";
  EXPECT_TRUE(GameMain::Inst->AddDoll(bought));
  EXPECT_FALSE(GameMain::Inst->AddDoll(game::DollSave(5))) << "a doll is owned once";
  Restart();
  ASSERT_EQ(GameMain::saveData->dollSave.size(), 3U);
  EXPECT_EQ(GameMain::saveData->dollSave[0].id, 5);
  EXPECT_EQ(GameMain::saveData->dollSave[1].id, 2);
  EXPECT_EQ(GameMain::saveData->dollSave[2].buy_date, "today");
}

TEST_F(GameMainTest, StartUpLoadsTheBuiltInTablesAndSharesTheFrameTime) {
  StartGame();
  auto& tables = game::DataTableManager::Instance();
  EXPECT_TRUE(tables.AllLoaded());
  EXPECT_FALSE(game::DataTableManager::GetAllDoll().empty());
  EXPECT_FALSE(game::DataTableManager::GetTableString(game::DataTableManager::GetEffData(1).ParmC).empty());
  EXPECT_FLOAT_EQ(GameMain::CacheDeltaTime, 1.0F / 60.0F);
}

TEST_F(GameMainTest, SoundStartsWithTheStoredVolumesAndCachesClips) {
  PlayerSaveData d;
  d.Sound_Volume = 0;
  d.BGM_Volume = 0.5F;
  game::SaveLoadData::SaveDataJ(d);
  auto silent = std::make_unique<engine::audio::SilentBackend>();
  // The backend's ownership moves to the audio layer; this pointer is for reading its counter and
  // is valid until the backend is replaced at the end.
  auto* backend = silent.get();
  engine::audio::SetBackend(std::move(silent));
  StartGame();
  auto* sound = game::SoundManager::Inst;
  ASSERT_NE(sound, nullptr);
  EXPECT_FLOAT_EQ(sound->syncSound->volume, 0);
  EXPECT_FLOAT_EQ(sound->Bgm->volume, 0.5F);
  EXPECT_TRUE(sound->Bgm->loop);
  auto* music_node = sound->node().Find("MainBGM");
  EXPECT_NE(music_node, nullptr);

  sound->Wake();  // a second start changes nothing
  EXPECT_EQ(sound->node().Find("MainBGM"), music_node);
  EXPECT_EQ(sound->node().child_count(), 1U);

  // Start-up may already have pooled clips, so the test compares against the size before its own
  // calls.
  const std::size_t pooled = sound->audioPool.size();
  sound->PlaySound("no_such_clip");
  sound->PlaySound("no_such_clip");
  EXPECT_EQ(sound->audioPool.size(), pooled + 1) << "one entry, however often it plays";
  EXPECT_EQ(sound->audioPool["no_such_clip"], nullptr) << "a missing clip is remembered as silence";
  EXPECT_EQ(backend->effects_played(), 0);
  engine::audio::SetBackend(nullptr);
}

}  // namespace
