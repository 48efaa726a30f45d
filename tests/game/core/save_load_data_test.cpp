/*
 * Checks how the player record becomes JSON text under the key PlayerSaveJ and how it is read
 * back. Tests put a text there, through SaveDataJ or raw through prefs(), and call LoadDataJ,
 * which hands back a playable record even for damaged text. When something could not be read as
 * written, the original text must also be found under a key that starts with UNREADABLE_PREFIX. A
 * LogCapture made just before the load limits the counted messages to that load.
 */
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <fmt/chrono.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/core/save_load_data.h"
#include "tests/game/core/game_fixture.h"

namespace {

using game::PlayerSaveData;
using game::SaveLoadData;
using testing_support::LogCapture;

class SaveLoadDataTest : public testing_support::GameFixture {};

// A record with values that are easy to damage on the way through text: quotes and backslashes
// that need escaping, the largest 32-bit number, counts beyond 32 bits, non-ASCII dates, and lists
// whose order is not sorted.
PlayerSaveData Sample() {
  PlayerSaveData d;
  d.UID = -7;  // signed, and nothing range-checks it
  d.PlayerName = "Ann \"the\" \\ Ace";
  d.FirstLogin = false;
  d.LanguageSet = 1;
  d.Money = 2147483647;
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
  // The first blank in the whole text must be the one right after the first dash of StatusTag. Any
  // blank between earlier tokens would be found sooner and make the two positions differ.
  EXPECT_EQ(text.find(' ') , text.find("- - - -") + 1) << "no blanks between tokens, only inside texts";
  // ordered_json keeps the keys as they stand in the text; the plain json type would sort them and
  // hide a wrong order.
  const auto json = nlohmann::ordered_json::parse(text);
  const std::vector<std::string> expected = {
      "UID", "PlayerName", "StatusTag", "Inheritcode", "FirstLogin", "FirstPlay", "LanguageSet", "Record_Score",
      "Money", "Ticket", "TimeTicks", "Sound_Volume", "BGM_Volume", "IsCollectOpen", "dollSave", "stageSave",
      "CurrentStage", "Record_TotalMoney", "Record_CoinCount", "Record_P2", "Record_P4", "Record_P6", "Record_P8",
      "Record_P10", "Record_P0", "Record_Ticket"};
  std::vector<std::string> names;
  for (const auto& [key, value] : json.items()) names.push_back(key);
  EXPECT_EQ(names, expected);
  // An empty list is written as [] and not as null or left out.
  EXPECT_EQ(json["dollSave"], nlohmann::ordered_json::array());
  EXPECT_EQ(prefs().GetString("PlayerSaveJ"), text);
}

TEST_F(SaveLoadDataTest, RoundTripKeepsEveryMemberThroughADiskReopen) {
  const PlayerSaveData saved = Sample();
  const std::string text = SaveLoadData::SaveDataJ(saved);
  EXPECT_NE(text.find("\"Record_TotalMoney\":5000000000"), std::string::npos) << "64-bit values stay unquoted";
  EXPECT_NE(text.find("{\"id\":3,\"buy_date\":"), std::string::npos);
  // Dropping the shared store and opening it again makes the load read the file on disk and not
  // values still held in memory.
  engine::storage::SetSharedPreferences(nullptr);
  OpenStore();
  EXPECT_EQ(SaveLoadData::LoadDataJ(), saved);
}

TEST_F(SaveLoadDataTest, MissingMembersKeepNewRecordValuesAndUnknownOnesAreDropped) {
  prefs().SetString("PlayerSaveJ", R"({"Ticket":4,"Extra":{"x":1},"stageSave":[2]})");
  const PlayerSaveData loaded = SaveLoadData::LoadDataJ();
  EXPECT_EQ(loaded.Ticket, 4);
  // A member that is absent keeps 50, the amount of a new record, and does not become 0.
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
  // The last two are valid JSON but not an object, so they hold no record just as the broken texts
  // do.
  const std::string cases[] = {
      "not json at all",
      good.substr(0, good.size() / 2),  // truncated
      "[1,2,3]",
      "42",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    for (const auto& key : prefs().Keys())
      if (key != "PlayerSaveJ") prefs().DeleteKey(key);
    prefs().SetString("PlayerSaveJ", text);
    LogCapture log;
    // The loaded record must equal a new one in full: half of a truncated text is not used, even
    // where its first members could be read.
    EXPECT_EQ(SaveLoadData::LoadDataJ(), PlayerSaveData{});
    EXPECT_EQ(log.Count(engine::log::Severity::Error, "cannot be read"), 1);
    std::vector<std::string> aside;
    for (const auto& key : prefs().Keys())
      if (key.starts_with(SaveLoadData::UNREADABLE_PREFIX)) aside.push_back(key);
    // The assertion also guards aside[0] below. Keys kept by earlier cases were deleted above, so
    // the one found belongs to this text.
    ASSERT_EQ(aside.size(), 1U);
    EXPECT_EQ(prefs().GetString(aside[0]), text);
    // Nothing may wait to be written: the next save replaces PlayerSaveJ, and the copy is then the
    // only trace of the old text.
    EXPECT_EQ(prefs().pending_changes(), 0U) << "kept aside durably at once";
  }
}

// Texts that read only in part: the game plays on with everything that could
// be read, each difference is a warning, and the original text is kept aside
// before the next save overwrites it.
TEST_F(SaveLoadDataTest, APartlyReadableRecordKeepsWhatCanBeReadAndTheOriginalText) {
  using game::DollSave;
  // Three rules decide the loaded value. A number that cannot be taken as written becomes 0, as
  // with 1e2 or 3e0 in a list. A readable number outside its range falls back to the new record's
  // value, so a volume of 7.5 becomes 1. Of a member named twice the last one counts, so Money is
  // 2.
  const struct {
    const char* name;
    const char* text;
    const char* warning;
    std::function<void(PlayerSaveData&)> expect;  // the new record changed into what must load
  } cases[] = {
      {"a doll listed twice", R"({"Money":777,"dollSave":[{"id":4,"buy_date":"a"},{"id":4,"buy_date":"b"},{"id":5,"buy_date":"c"}]})",
       "lists doll 4 more than once",
       [](PlayerSaveData& d) {
         // For dolls the first entry counts: doll 4 keeps date "a", the entry with "b" is dropped,
         // and doll 5 moves up to index 1.
         d.Money = 777;
         d.dollSave = {DollSave(4), DollSave(5)};
         d.dollSave[0].buy_date = "a";
         d.dollSave[1].buy_date = "c";
       }},
      {"an exponent", R"({"Money":1e2,"Ticket":9})", "the number 1e2 at PlayerSaveData.Money",
       [](PlayerSaveData& d) { d.Money = 0, d.Ticket = 9; }},
      {"beyond 64 bits", R"({"Ticket":99999999999999999999,"Money":8})",
       "the number 99999999999999999999 at PlayerSaveData.Ticket", [](PlayerSaveData& d) { d.Money = 8, d.Ticket = 0; }},
      {"in a list", R"({"stageSave":[2,3e0]})", "the number 3e0 at PlayerSaveData.stageSave[1]",
       [](PlayerSaveData& d) { d.stageSave = {2, 0}; }},
      {"a wrapped ticket count", R"({"Ticket":-2147483000,"Money":5})", "Ticket is -2147483000, below 0",
       [](PlayerSaveData& d) { d.Money = 5; }},
      {"a negative statistic", R"({"Record_TotalMoney":-1})", "Record_TotalMoney is -1", [](PlayerSaveData&) {}},
      {"a loud volume", R"({"Sound_Volume":7.5,"BGM_Volume":0.5})", "Sound_Volume is 7.5, outside 0 to 1",
       [](PlayerSaveData& d) { d.BGM_Volume = 0.5F; }},
      {"an unknown language", R"({"LanguageSet":9,"Money":60})", "LanguageSet is 9",
       [](PlayerSaveData& d) { d.Money = 60; }},
      {"text after the record", R"({"Money":800} {"Money":1})", "goes on after its JSON value",
       [](PlayerSaveData& d) { d.Money = 800; }},
      {"a member named twice", R"({"Money":1,"Money":2})", "\"Money\" appears twice",
       [](PlayerSaveData& d) { d.Money = 2; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& key : prefs().Keys())
      if (key != "PlayerSaveJ") prefs().DeleteKey(key);
    prefs().SetString("PlayerSaveJ", c.text);
    LogCapture log;
    // Starts as a new record, so every member that the case does not change is checked for its
    // default too.
    PlayerSaveData expected;
    c.expect(expected);
    EXPECT_EQ(SaveLoadData::LoadDataJ(), expected);
    EXPECT_EQ(log.Count(engine::log::Severity::Warning, c.warning), 1);
    // Next to the warning for the detail there is one error for the record as a whole.
    EXPECT_EQ(log.Count(engine::log::Severity::Error, "not read exactly as written"), 1);
    std::vector<std::string> aside;
    for (const auto& key : prefs().Keys())
      if (key.starts_with(SaveLoadData::UNREADABLE_PREFIX)) aside.push_back(key);
    ASSERT_EQ(aside.size(), 1U);
    EXPECT_EQ(prefs().GetString(aside[0]), c.text);
    EXPECT_EQ(prefs().pending_changes(), 0U);
  }
}

// The key's time ends in Z: it is UTC whatever the local zone.
TEST_F(SaveLoadDataTest, TheKeptAsideKeyIsInUtc) {
  const char* old_tz = std::getenv("TZ");
  // Copied because the pointer from getenv may no longer be valid after the setenv below.
  const std::string saved_tz = old_tz != nullptr ? old_tz : "";
  ::setenv("TZ", "XYZ-8", 1);  // eight hours east of UTC, no zone files needed
  ::tzset();
  prefs().SetString("PlayerSaveJ", "not json");
  LogCapture log;
  // The key's time has whole seconds, and a second may end during the load. Either the time before
  // or the time after is therefore accepted.
  const auto before = std::chrono::system_clock::now();
  SaveLoadData::LoadDataJ();
  const auto after = std::chrono::system_clock::now();
  // The zone is restored before the first assertion, so a failing one cannot leave the changed
  // zone to later tests.
  if (old_tz != nullptr)
    ::setenv("TZ", saved_tz.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
  std::string key;
  for (const auto& k : prefs().Keys())
    if (k.starts_with(SaveLoadData::UNREADABLE_PREFIX)) key = k;
  ASSERT_FALSE(key.empty());
  const std::string stamp = key.substr(std::string(SaveLoadData::UNREADABLE_PREFIX).size());
  const auto utc = [](std::chrono::system_clock::time_point t) {
    return fmt::format("{:%Y%m%dT%H%M%SZ}", fmt::gmtime(std::chrono::system_clock::to_time_t(t)));
  };
  EXPECT_TRUE(stamp == utc(before) || stamp == utc(after)) << stamp << " vs " << utc(before);
}

TEST_F(SaveLoadDataTest, AMemberThatDoesNotFitKeepsTheRestAndTheOriginalText) {
  prefs().SetString("PlayerSaveJ", R"({"Money":"lots","Ticket":12})");
  LogCapture log;
  const PlayerSaveData loaded = SaveLoadData::LoadDataJ();
  // Text in place of a number leaves the member at its new-record value of 50, unlike an
  // unreadable number, which loads as 0.
  EXPECT_EQ(loaded.Money, 50);
  EXPECT_EQ(loaded.Ticket, 12);
  bool kept = false;
  for (const auto& key : prefs().Keys())
    kept |= key.starts_with(SaveLoadData::UNREADABLE_PREFIX) && prefs().GetString(key)->find("lots") != std::string::npos;
  EXPECT_TRUE(kept);
}

}  // namespace
