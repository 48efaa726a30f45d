// The built-in tables as shipped: every text the game asks for exists in both
// languages, and the doll and stage records point at real texts.
#include <gtest/gtest.h>

#include <set>

#include "engine/assets/assets.h"
#include "game/core/game_main.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "tests/support/test_support.h"

namespace {

using game::DataTableManager;

// Each test begins with a new player record and the three tables loaded again into the
// process-wide manager, so no test depends on what an earlier one left there.
class BuiltInTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // ExpectBothLanguages switches the language by writing to this record, so it must exist before
    // any lookup.
    game::GameMain::saveData = std::make_unique<game::PlayerSaveData>();
    for (auto [kind, file] : {std::pair{game::EnumDataTables::DollData, "json/doll"},
                              std::pair{game::EnumDataTables::StringData, "json/string"},
                              std::pair{game::EnumDataTables::EffectData, "json/effect"}}) {
      const auto text = engine::assets::LoadTextAsset(file);
      // The assertion leaves SetUp at the first file that cannot be read, so text is not
      // dereferenced empty.
      ASSERT_TRUE(text) << file;
      DataTableManager::Instance().LoadIntoTable(kind, *text);
    }
  }
  void TearDown() override { game::GameMain::saveData.reset(); }

  // The text of `id` in both languages, failing when either is empty.
  void ExpectBothLanguages(std::uint32_t id, const std::string& what) {
    // The record stays on language 1 after the loop; a caller that needs a certain language must
    // set it again.
    for (int language : {0, 1}) {
      game::GameMain::saveData->LanguageSet = language;
      EXPECT_FALSE(DataTableManager::GetTableString(id).empty()) << what << " id " << id << " language " << language;
    }
  }

  // As a member it exists before SetUp runs, so it also hears what loading the tables reports.
  testing_support::LogCapture log;  // and nothing in the shipped tables may be reported
};

TEST_F(BuiltInTables, LoadWithoutAnyReport) {
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
}

TEST_F(BuiltInTables, EveryTextTheGameLooksUpExistsInBothLanguages) {
  for (std::uint32_t id : game::str::kAllQuoted) ExpectBothLanguages(id, "quoted");
  for (std::uint32_t id : game::str::kCoinLoopTexts) ExpectBothLanguages(id, "coin loop");
  for (std::uint32_t id : game::str::kOnceLiteralTexts) ExpectBothLanguages(id, "once a literal");
  for (std::uint32_t id : game::str::kFeedbackTexts) ExpectBothLanguages(id, "feedback");
}

TEST_F(BuiltInTables, DollsHaveNamesDescriptionsSpritesAndRisingPrices) {
  const auto dolls = DataTableManager::GetAllDoll();
  ASSERT_GE(dolls.size(), 30U);
  std::set<std::string> sprites;
  std::uint32_t last_price = 0;
  for (const auto& doll : dolls) {
    ExpectBothLanguages(doll.NameID, "doll name");
    ExpectBothLanguages(doll.Descripts, "doll description");
    EXPECT_TRUE(sprites.insert(doll.Art2D).second) << "sprite used twice: " << doll.Art2D;
    // Equal neighbours are allowed; only a drop in price against the doll before it in table order
    // fails.
    EXPECT_GE(doll.Price, last_price) << "doll " << doll.ID;
    EXPECT_GT(doll.Price, 0U);
    last_price = doll.Price;
  }
}

TEST_F(BuiltInTables, EveryStageHasARecordWithNameAndDescription) {
  for (std::uint32_t stage = 1; stage <= 8; ++stage) {
    const auto eff = DataTableManager::GetEffData(stage);
    // Comparing the ID shows that the lookup found the stage's own record before its texts are
    // checked.
    EXPECT_EQ(eff.ID, stage);
    ExpectBothLanguages(eff.ParmC, "stage name");
    ExpectBothLanguages(eff.Discript, "stage description");
  }
  EXPECT_EQ(DataTableManager::GetEffData(1).ParmB, 0U) << "the first stage is free";
}

}  // namespace
