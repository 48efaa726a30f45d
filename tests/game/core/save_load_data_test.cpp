#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/core/save_load_data.h"
#include "tests/game/core/game_fixture.h"

namespace {

using game::PlayerSaveData;
using game::SaveLoadData;
using testing_support::LogCapture;

class SaveLoadDataTest : public testing_support::GameFixture {};

PlayerSaveData Sample() {
  PlayerSaveData d;
  d.UID = 7;
  d.PlayerName = "Ann \"the\" \\ Ace";
  d.FirstLogin = false;
  d.LanguageSet = 1;
  d.Money = -3;
  d.Ticket = 123456;
  d.TimeTicks = 638712345678901234LL;
  d.Sound_Volume = 0.3F;
  d.BGM_Volume = 0.0F;
  d.dollSave = {game::DollSave(3), game::DollSave(1)};
  d.dollSave[0].buy_date = "2026/12/22 下午 11:05:09";
  d.dollSave[1].buy_date = "12/22/2026 11:05:09\u202fPM";
  d.stageSave = {2, 3, 1};
  d.Record_TotalMoney = 5'000'000'000LL;
  d.Record_CoinCount = (1LL << 40) + 1;
  d.Record_P10 = 9;
  return d;
}

TEST_F(SaveLoadDataTest, StoredFormIsCompactJsonInDeclaredOrder) {
  const std::string text = SaveLoadData::SaveDataJ(PlayerSaveData{});
  EXPECT_EQ(text.find(' ') , text.find("- - - -") + 1) << "no blanks between tokens, only inside texts";
  const auto json = nlohmann::ordered_json::parse(text);
  const std::vector<std::string> expected = {
      "UID", "PlayerName", "StatusTag", "Inheritcode", "FirstLogin", "FirstPlay", "LanguageSet", "Record_Score",
      "Money", "Ticket", "TimeTicks", "Sound_Volume", "BGM_Volume", "IsCollectOpen", "dollSave", "stageSave",
      "CurrentStage", "Record_TotalMoney", "Record_CoinCount", "Record_P2", "Record_P4", "Record_P6", "Record_P8",
      "Record_P10", "Record_P0", "Record_Ticket"};
  std::vector<std::string> names;
  for (const auto& [key, value] : json.items()) names.push_back(key);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(json["dollSave"], nlohmann::ordered_json::array());
  EXPECT_EQ(prefs().GetString("PlayerSaveJ"), text);
}

TEST_F(SaveLoadDataTest, RoundTripKeepsEveryMemberThroughADiskReopen) {
  const PlayerSaveData saved = Sample();
  const std::string text = SaveLoadData::SaveDataJ(saved);
  EXPECT_NE(text.find("\"Record_TotalMoney\":5000000000"), std::string::npos) << "64-bit values stay unquoted";
  EXPECT_NE(text.find("{\"id\":3,\"buy_date\":"), std::string::npos);
  engine::storage::SetSharedPreferences(nullptr);
  OpenStore();
  EXPECT_EQ(SaveLoadData::LoadDataJ(), saved);
}

TEST_F(SaveLoadDataTest, MissingMembersKeepNewRecordValuesAndUnknownOnesAreDropped) {
  prefs().SetString("PlayerSaveJ", R"({"Ticket":4,"Extra":{"x":1},"stageSave":[2]})");
  const PlayerSaveData loaded = SaveLoadData::LoadDataJ();
  EXPECT_EQ(loaded.Ticket, 4);
  EXPECT_EQ(loaded.Money, 50);
  EXPECT_EQ(loaded.CurrentStage, 1);
  EXPECT_EQ(loaded.stageSave, std::vector<std::int32_t>{2});
  EXPECT_EQ(SaveLoadData::SaveDataJ(loaded).find("Extra"), std::string::npos);
}

TEST_F(SaveLoadDataTest, NothingStoredGivesANewRecordAndStoresNothing) {
  EXPECT_EQ(SaveLoadData::LoadDataJ(), PlayerSaveData{});
  EXPECT_FALSE(prefs().HasKey("PlayerSaveJ"));
}

// Unreadable records: the text is kept under another key, durably, and the
// game goes on with a new record.
TEST_F(SaveLoadDataTest, UnreadableTextIsKeptAsideAndANewRecordIsUsed) {
  const std::string good = SaveLoadData::ToJson(Sample());
  const std::string cases[] = {
      "not json at all",
      good.substr(0, good.size() / 2),  // truncated
      "[1,2,3]",
      R"({"Money":900,"dollSave":[{"id":4,"buy_date":"a"},{"id":4,"buy_date":"b"}]})",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    for (const auto& key : prefs().Keys())
      if (key != "PlayerSaveJ") prefs().DeleteKey(key);
    prefs().SetString("PlayerSaveJ", text);
    LogCapture log;
    EXPECT_EQ(SaveLoadData::LoadDataJ(), PlayerSaveData{});
    EXPECT_EQ(log.Count(engine::log::Severity::Error, "cannot be read"), 1);
    std::vector<std::string> aside;
    for (const auto& key : prefs().Keys())
      if (key.starts_with(SaveLoadData::UNREADABLE_PREFIX)) aside.push_back(key);
    ASSERT_EQ(aside.size(), 1U);
    EXPECT_EQ(prefs().GetString(aside[0]), text);
    EXPECT_EQ(prefs().pending_changes(), 0U) << "kept aside durably at once";
  }
}

TEST_F(SaveLoadDataTest, AMemberThatDoesNotFitKeepsTheRestAndTheOriginalText) {
  prefs().SetString("PlayerSaveJ", R"({"Money":"lots","Ticket":12})");
  LogCapture log;
  const PlayerSaveData loaded = SaveLoadData::LoadDataJ();
  EXPECT_EQ(loaded.Money, 50);
  EXPECT_EQ(loaded.Ticket, 12);
  bool kept = false;
  for (const auto& key : prefs().Keys())
    kept |= key.starts_with(SaveLoadData::UNREADABLE_PREFIX) && prefs().GetString(key)->find("lots") != std::string::npos;
  EXPECT_TRUE(kept);
}

}  // namespace
