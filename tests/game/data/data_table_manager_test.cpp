/*
 * Feeds small JSON texts to the process-wide DataTableManager and checks the tables, the slot
 * states and the log. A load that yields a table replaces the old one and marks its slot HaveLoad;
 * one that yields none marks ReadError and leaves the old table in place. The static lookups then
 * read those tables together with GameMain::saveData, which supplies the display language and the
 * player's name, so tests call Player between a load and a lookup. Where messages are counted, the
 * LogCapture is created after any preparing loads.
 */
#include "game/data/data_table_manager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "game/core/game_main.h"
#include "tests/support/test_support.h"

namespace {

using engine::log::Severity;
using game::DataTableManager;
using game::EnumDataTables;
using game::ReadDataState;
using testing_support::LogCapture;

// Every table empty and every slot Unload, and no player record: the state of
// a fresh start. The tables are process-wide, so each test begins here.
class DataTableManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Takes up what the resetting loads report, so it does not mix with the output of the test.
    LogCapture quiet;
    for (const auto kind : {EnumDataTables::DollData, EnumDataTables::StringData, EnumDataTables::EffectData})
      manager().LoadIntoTable(kind, "[]");
    // This has to follow the loads above, because loading "[]" marks a slot HaveLoad.
    for (const auto kind : game::kAllDataTables) manager().SetFileState(kind, ReadDataState::Unload);
    game::GameMain::saveData.reset();
  }
  void TearDown() override { game::GameMain::saveData.reset(); }

  static DataTableManager& manager() { return DataTableManager::Instance(); }

  // Replaces the whole record. The language is stored unchecked, which lets tests try values such
  // as -1 and 3 that have no text.
  static void Player(std::int32_t language, std::string name = "") {
    game::GameMain::saveData = std::make_unique<game::PlayerSaveData>();
    game::GameMain::saveData->LanguageSet = language;
    game::GameMain::saveData->PlayerName = std::move(name);
  }
};

TEST_F(DataTableManagerTest, TextInTheDisplayLanguage) {
  // Record 2 has text for one language only, record 3 has no Content at all, and record 4 has an
  // empty and a null text.
  manager().LoadIntoTable(EnumDataTables::StringData, R"([
      {"ID": 1, "Content": ["中文", "English"]},
      {"ID": 2, "Content": ["只有中文"]},
      {"ID": 3},
      {"ID": 4, "Content": ["", null]}])");
  // A language without a text gives an empty string and does not fall back to the other one:
  // record 2 in language 1 is "". Id 65536 + 1 would become 1 if it were cut to 16 bits, so it
  // must find nothing.
  const struct {
    bool has_player;
    std::int32_t language;
    std::uint32_t id;
    const char* text;
  } cases[] = {
      {false, 0, 1, "中文"},  // no player record yet reads language 0
      {true, 0, 1, "中文"},   {true, 1, 1, "English"}, {true, 1, 2, ""},  {true, 0, 2, "只有中文"},
      {true, 0, 3, ""},       {true, 3, 3, ""},        {true, 1, 4, ""},  {true, 2, 1, ""},
      {true, -1, 1, ""},      {true, 0, 99, ""},       {true, 0, 65536 + 1, ""},
  };
  for (const auto& c : cases) {
    if (c.has_player)
      Player(c.language);
    else
      game::GameMain::saveData.reset();
    EXPECT_EQ(DataTableManager::GetTableString(c.id), c.text) << c.id << " in " << c.language;
  }
}

TEST_F(DataTableManagerTest, PlayerNameReplacesThePlaceholderOnEveryLookup) {
  manager().LoadIntoTable(EnumDataTables::StringData, R"([{"ID": 1, "Content": ["A%nB%n", "%%nn"]}])");
  Player(0);
  // With an empty player name the placeholder disappears from the text.
  EXPECT_EQ(DataTableManager::GetTableString(1), "AB");
  Player(0, "Bob");
  EXPECT_EQ(DataTableManager::GetTableString(1), "ABobBBob");
  Player(1, "Bob");
  // In "%%nn" only the middle "%n" is a placeholder. The first percent sign and the last n stay,
  // which gives "%Bobn".
  EXPECT_EQ(DataTableManager::GetTableString(1), "%Bobn");
  // Back to the first language and another name, then a new table text with
  // the same id: each lookup shows the text and the name of now.
  Player(0, "Al");
  EXPECT_EQ(DataTableManager::GetTableString(1), "AAlBAl");
  // The name and language stay the same and only the table changes, so a remembered result of the
  // lookup above would show here as the old text.
  manager().LoadIntoTable(EnumDataTables::StringData, R"([{"ID": 1, "Content": ["%n!"]}])");
  EXPECT_EQ(DataTableManager::GetTableString(1), "Al!");
}

TEST_F(DataTableManagerTest, EscapedBackslashNBecomesALineBreakAtLoad) {
  manager().LoadIntoTable(EnumDataTables::StringData,
                          R"([{"ID": 1, "Content": ["a\\nb", "a\nb"]}, {"ID": 2, "Content": ["x\\\\ny"]}])");
  // In the raw literal JSON turns "a\\nb" into a backslash followed by n, which the load makes a
  // line break. The second text holds a real line break already and stays the same.
  EXPECT_EQ(DataTableManager::GetTableString(1), "a\nb");
  Player(1);
  EXPECT_EQ(DataTableManager::GetTableString(1), "a\nb");
  Player(0);
  // JSON leaves two backslashes before the n. The second one forms the line break with it, and the
  // first stays in the text.
  EXPECT_EQ(DataTableManager::GetTableString(2), "x\\\ny");
}

TEST_F(DataTableManagerTest, ReloadReplacesTheWholeTableInTheNewFileOrder) {
  manager().LoadIntoTable(EnumDataTables::DollData, R"([{"ID": 1}, {"ID": 2}, {"ID": 3}])");
  manager().LoadIntoTable(EnumDataTables::DollData, R"([{"ID": 9, "Price": 5}, {"ID": 2}])");
  const auto dolls = DataTableManager::GetAllDoll();
  ASSERT_EQ(dolls.size(), 2U);
  // The order is that of the second text, 9 before 2, although 2 was also in the table before.
  EXPECT_EQ(dolls[0].ID, 9);
  EXPECT_EQ(dolls[1].ID, 2);
  EXPECT_EQ(DataTableManager::GetDollData(1).ID, 0);  // gone: a default record
  EXPECT_EQ(DataTableManager::GetDollData(9).Price, 5U);
}

TEST_F(DataTableManagerTest, FirstRecordOfAnIdWinsAndGroupsKeepFileOrder) {
  manager().LoadIntoTable(EnumDataTables::EffectData, R"([
      {"ID": 7, "Gruop": 2, "ParmA": 1}, {"ID": 3, "Gruop": 1}, {"ID": 7, "Gruop": 2, "ParmA": 2},
      {"ID": 5, "Gruop": 2}, {"ID": 1, "Gruop": 2}])");
  // Two records have ID 7, with ParmA 1 and 2; the lookup returns the first.
  EXPECT_EQ(DataTableManager::GetEffData(7).ParmA, 1);
  std::vector<std::uint16_t> ids;
  for (const auto& effect : DataTableManager::GetEffGroup(2)) ids.push_back(effect.ID);
  // Group 2 holds 7, 5 and 1 as they stand in the text, not sorted, and the second record 7 does
  // not appear again.
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{7, 5, 1}));
  EXPECT_TRUE(DataTableManager::GetEffGroup(4).empty());
  // Reading the text alone keeps both records, so duplicates are dropped only when the table is
  // filled.
  EXPECT_EQ(DataTableManager::DeserializeJsonString<game::EffectData>(R"([{"ID": 7}, {"ID": 7}])").size(), 2U);
}

// A broken table file: every failure is logged, and the table holds what
// could be bound.
TEST_F(DataTableManagerTest, BrokenTableFileKeepsWhatCouldBeBound) {
  LogCapture logs;
  // Three elements are no records and are skipped. A price of -1 does not fit an unsigned field
  // and an ID of 70000 exceeds 65535, so both fields stay 0 while their records remain. The last
  // record repeats ID 1 and is dropped, which leaves three dolls: "a", "too big" and "b".
  manager().LoadIntoTable(EnumDataTables::DollData, R"([
      {"ID": 1, "Art2D": "a", "Price": -1},
      5, [1, 2], "doll",
      {"ID": 70000, "Art2D": "too big"},
      {"ID": 2, "Art2D": "b", "NameID": "x"},
      {"ID": 1, "Art2D": "dup"}])");
  const auto dolls = DataTableManager::GetAllDoll();
  ASSERT_EQ(dolls.size(), 3U);
  EXPECT_EQ(dolls[0].Art2D, "a");
  EXPECT_EQ(dolls[0].Price, 0U);
  EXPECT_EQ(dolls[1].Art2D, "too big");  // its ID did not fit: filed under key 0
  EXPECT_EQ(DataTableManager::GetDollData(0).Art2D, "too big");
  EXPECT_EQ(dolls[2].Art2D, "b");
  EXPECT_EQ(DataTableManager::GetDollData(1).Art2D, "a");
  // The exact number also notices a failure that is reported more or fewer times than now; a
  // change in how the binder reports will move it.
  EXPECT_EQ(logs.Count(Severity::Error), 18);
  EXPECT_TRUE(logs.Contains("Price : the value -1 is outside the range of UInt32"));
  EXPECT_TRUE(logs.Contains("ID : the value 70000 is outside the range of UInt16"));
  EXPECT_TRUE(logs.Contains("NameID : the text \"x\" is not a decimal integer"));
  // Slot 1 is the one for DollData. Failures in single fields or elements do not make the load a
  // failed one.
  EXPECT_EQ(manager().DataState[1], ReadDataState::HaveLoad);
}

// A text that gives no table (empty, not JSON, valid JSON of another shape)
// is an error, marks the slot failed and keeps the table loaded before: a
// broken download must not blank the game's texts.
TEST_F(DataTableManagerTest, TextThatGivesNoTableIsAnErrorAndKeepsTheTableBefore) {
  // In the second text the first record is complete, yet nothing is taken from it because the text
  // as a whole is not valid JSON.
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"", " json String is empty"},
      {"[{\"ID\": 1},", "not valid JSON"},
      {"42", "a single value, not an array of records"},
      {"\"doll\"", "a single value, not an array of records"},
      {"null", "a single value, not an array of records"},
      {"[1, [2], \"x\"]", "an array of 3 element(s), none of them a record"},
  };
  for (const auto& c : cases) {
    // Loaded again for each case, so the slot is back at HaveLoad and a ReadError below can come
    // only from the text under test.
    manager().LoadIntoTable(EnumDataTables::DollData, R"([{"ID": 7, "Art2D": "before"}])");
    LogCapture logs;
    manager().LoadIntoTable(EnumDataTables::DollData, c.text);
    EXPECT_EQ(DataTableManager::GetDollData(7).Art2D, "before") << c.text;
    EXPECT_EQ(DataTableManager::GetAllDoll().size(), 1U) << c.text;
    EXPECT_EQ(manager().DataState[1], ReadDataState::ReadError) << c.text;
    EXPECT_EQ(logs.Count(Severity::Error, c.says), 1) << c.text;
  }
  // An empty array is a table with no records.
  LogCapture logs;
  // This empties a table that still held record 7, so "no records" is told apart from "no table".
  manager().LoadIntoTable(EnumDataTables::DollData, "[]");
  EXPECT_TRUE(DataTableManager::GetAllDoll().empty());
  EXPECT_EQ(manager().DataState[1], ReadDataState::HaveLoad);
  EXPECT_TRUE(logs.entries().empty());
}

// Nothing a table text holds is changed silently: a number the binder cannot
// take as written names its record, field and token; text after the array
// is named too. The records still load.
TEST_F(DataTableManagerTest, NumbersReadAsZeroAndTrailingTextAreWarnings) {
  LogCapture logs;
  manager().LoadIntoTable(EnumDataTables::DollData,
                          R"([{"ID": 1, "Price": 1e2}, {"ID": 2, "Price": 99999999999999999999}] ,{"ID": 3})");
  EXPECT_EQ(manager().DataState[1], ReadDataState::HaveLoad);
  // The record with ID 3 stands after the closing bracket and is not loaded, while the two before
  // it are, with a price of 0.
  ASSERT_EQ(DataTableManager::GetAllDoll().size(), 2U);
  EXPECT_EQ(DataTableManager::GetDollData(1).Price, 0U);
  EXPECT_EQ(logs.Count(Severity::Warning, "the number 1e2 at DollData[0].Price"), 1);
  EXPECT_EQ(logs.Count(Severity::Warning, "the number 99999999999999999999 at DollData[1].Price"), 1);
  EXPECT_EQ(logs.Count(Severity::Warning, "goes on after its JSON value"), 1);
  // These differences are warnings only; a value that is read but does not fit its field, such as
  // a price of -1, is logged as an error.
  EXPECT_EQ(logs.Count(Severity::Error), 0);
}

TEST_F(DataTableManagerTest, LoneObjectIsReadAsOneRecordWithAWarning) {
  LogCapture logs;
  // A single object still gives a table, while a single plain value such as 42 is an error.
  manager().LoadIntoTable(EnumDataTables::DollData, R"({"ID": 4})");
  ASSERT_EQ(DataTableManager::GetAllDoll().size(), 1U);
  EXPECT_EQ(DataTableManager::GetDollData(4).ID, 4);
  EXPECT_EQ(logs.Count(Severity::Warning, "single object"), 1);
}

TEST_F(DataTableManagerTest, LoadingNoneOnlyMarksItsSlot) {
  manager().LoadIntoTable(EnumDataTables::DollData, R"([{"ID": 1}])");
  // Puts the slot back without touching the table, so the doll slot counts as not loaded below
  // although its record is still there.
  manager().SetFileState(EnumDataTables::DollData, ReadDataState::Unload);
  LogCapture logs;
  manager().LoadIntoTable(EnumDataTables::None, R"([{"ID": 2}])");
  ASSERT_EQ(logs.entries().size(), 1U);
  EXPECT_EQ(logs.entries()[0].severity, Severity::Info);
  EXPECT_EQ(logs.entries()[0].text, " Table 類型(None)尚未讀取");
  // The text passed with None is not stored anywhere: the table still has its one doll.
  EXPECT_EQ(DataTableManager::GetAllDoll().size(), 1U);
  EXPECT_EQ(manager().DataState[0], ReadDataState::HaveLoad);
  // The three real tables are counted; None is left out, although its own slot now says HaveLoad.
  EXPECT_EQ(manager().RestUnloadTable(), 3);
  EXPECT_FALSE(manager().AllLoaded());
  // Progress looks only at slots that are Loading right now. None is, so it reads 1.0 even though
  // three tables are not loaded.
  EXPECT_FLOAT_EQ(manager().GetLoadingProgress(), 1.0F);
}

TEST_F(DataTableManagerTest, LoadCountersFollowTheSlots) {
  // rest counts the three real tables that are neither HaveLoad nor ReadError, so a failed table
  // counts as finished and all can be true with an error. progress is 1 minus the share of Loading
  // slots among all four, None included: two of four give 0.5, one gives 0.75.
  const struct {
    ReadDataState none, doll, text, effect;
    int rest;
    bool all;
    float progress;
  } cases[] = {
      {ReadDataState::Unload, ReadDataState::Loading, ReadDataState::Unload, ReadDataState::Loading, 3, false, 0.5F},
      {ReadDataState::Loading, ReadDataState::Loading, ReadDataState::Loading, ReadDataState::Loading, 3, false, 0.0F},
      {ReadDataState::Unload, ReadDataState::HaveLoad, ReadDataState::ReadError, ReadDataState::Loading, 1, false, 0.75F},
      {ReadDataState::Unload, ReadDataState::HaveLoad, ReadDataState::ReadError, ReadDataState::HaveLoad, 0, true, 1.0F},
  };
  for (const auto& c : cases) {
    manager().SetFileState(EnumDataTables::None, c.none);
    manager().SetFileState(EnumDataTables::DollData, c.doll);
    manager().SetFileState(EnumDataTables::StringData, c.text);
    manager().SetFileState(EnumDataTables::EffectData, c.effect);
    EXPECT_EQ(manager().RestUnloadTable(), c.rest);
    EXPECT_EQ(manager().AllLoaded(), c.all);
    EXPECT_FLOAT_EQ(manager().GetLoadingProgress(), c.progress);
  }
}

TEST_F(DataTableManagerTest, DownloadFailureKeepsTheTableLoadedBefore) {
  manager().LoadIntoTable(EnumDataTables::EffectData, R"([{"ID": 1, "ParmB": 50}])");
  manager().SetFileState(EnumDataTables::EffectData, ReadDataState::Loading);
  // Only the slot changes to ReadError; the record loaded above must still be found.
  manager().LoadTableError(EnumDataTables::EffectData, static_cast<game::DownloadErrorType>(1));
  EXPECT_EQ(manager().DataState[3], ReadDataState::ReadError);
  EXPECT_EQ(DataTableManager::GetEffData(1).ParmB, 50);

  LogCapture logs;
  // A kind outside the enumeration has no slot, so the call must end in a warning and not write
  // past the states.
  manager().SetFileState(static_cast<EnumDataTables>(9), ReadDataState::Loading);
  EXPECT_EQ(logs.Count(Severity::Warning), 1);
}

TEST_F(DataTableManagerTest, AllStringsAndDump) {
  manager().LoadIntoTable(EnumDataTables::StringData,
                          R"([{"ID": 2, "Content": ["b%n", "B"]}, {"ID": 1, "Content": []}, {"ID": 3, "Content": ["", "C"]}])");
  Player(0, "name");
  // One line for each record in table order, 2, 1, 3, with an empty line where there is no text.
  // The placeholder stays as "%n" here, although the player has a name.
  EXPECT_EQ(DataTableManager::GetAllString(), "b%n\n\n\n");
  Player(1);
  EXPECT_EQ(DataTableManager::GetAllString(), "B\n\nC\n");
  EXPECT_EQ(manager().ToString(), "DataTableManager:\nEnd Of DataTableManager\n");
}

TEST_F(DataTableManagerTest, DollTextsComeFromTheStringTable) {
  manager().LoadIntoTable(EnumDataTables::StringData,
                          R"([{"ID": 7001, "Content": ["娃娃", "Doll"]}, {"ID": 8001, "Content": ["說明", "About"]}])");
  manager().LoadIntoTable(EnumDataTables::DollData, R"([{"ID": 1, "NameID": 7001, "Descripts": 8001}])");
  Player(1);
  const auto doll = DataTableManager::GetDollData(1);
  // The doll record holds only text ids: 7001 is looked up in the string table, and language 1
  // selects "Doll".
  EXPECT_EQ(doll.GetName(), "Doll");
  EXPECT_EQ(doll.GetDiscript(), "About");
  EXPECT_EQ(doll.GetDictionaryKey(), 1U);
}

TEST_F(DataTableManagerTest, KeyedLoadByANamedField) {
  const char* text = R"([{"ID": 1, "Art2D": "a"}, {"ID": 2, "Art2D": "b"}, {"ID": 3, "Art2D": "a"}])";
  const auto by_art = DataTableManager::LoadData<std::string, game::DollData>("Art2D", text);
  ASSERT_TRUE(by_art);
  // Records 1 and 3 share the key "a". The first one wins, so three records give two entries.
  ASSERT_EQ(by_art->size(), 2U);
  EXPECT_EQ(by_art->Find("a")->ID, 1);
  EXPECT_EQ(by_art->begin()->first, "a");

  const struct {
    const char* field;
    // Field names are case-sensitive, so "art2d" is unknown. ID exists but is not a text, while
    // the map asked for has text keys. Both cases give an empty map and an error, not a missing
    // map.
    const char* says;
  } failures[] = {{"art2d", "指定的KeyField不存在"}, {"ID", "指定的KeyField type跟KeyType不同"}};
  for (const auto& f : failures) {
    LogCapture logs;
    const auto map = DataTableManager::LoadData<std::string, game::DollData>(f.field, text);
    ASSERT_TRUE(map) << f.field;
    EXPECT_TRUE(map->empty());
    EXPECT_EQ(logs.Count(Severity::Error, f.says), 1) << f.field;
  }
  LogCapture logs;
  // An empty text is different: there is no map at all, so callers must test the result before
  // using it.
  EXPECT_FALSE((DataTableManager::LoadData<std::uint16_t, game::DollData>("ID", "")));
  EXPECT_EQ(logs.Count(Severity::Error, " json String is empty"), 1);
}

// The built-in tables bind without a single failure.
TEST_F(DataTableManagerTest, BuiltInTablesLoadCleanly) {
  const std::filesystem::path dir = std::filesystem::path(MARBLE_ASSET_DIR) / "json";
  for (const auto kind : game::kAllDataTables) {
    const auto name = game::EnumClassValue::GetFileName(kind);
    // A kind without a file name has nothing to load and is passed over.
    if (!name || name->empty()) continue;
    std::ifstream file(dir / (*name + ".json"), std::ios::binary);
    ASSERT_TRUE(file) << *name;
    std::stringstream text;
    text << file.rdbuf();
    // Created anew for each file, so the message names the file whose load reported something.
    LogCapture logs;
    manager().LoadIntoTable(kind, text.str());
    EXPECT_TRUE(logs.entries().empty()) << *name << ": " << logs.entries().front().text;
  }
  // The loop would also pass over files that hold only empty arrays, so these checks make sure
  // that records really arrived.
  EXPECT_FALSE(DataTableManager::GetAllDoll().empty());
  EXPECT_FALSE(DataTableManager::GetEffGroup(1).empty());
  EXPECT_FALSE(DataTableManager::GetAllString().empty());
}

}  // namespace
