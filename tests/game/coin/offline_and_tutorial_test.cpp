// The offline reward against a fixed clock, and the tutorial's steps.
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/core/game_main.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "game/screens/coin/how_to_play.h"
#include "game/screens/coin/ui_offline.h"
#include "tests/game/coin/coin_fixture.h"

namespace {

using engine::LocalClock;

class Offline : public coin_test::CoinFixture {
 protected:
  bool WindowShown() { return ActiveAt("Game/UIRoot/Common/Offline"); }
};

TEST_F(Offline, TheMainScreenStampsANewRecordWithoutAWindow) {
  EXPECT_EQ(save().TimeTicks, kStart);
  EXPECT_FALSE(WindowShown());
}

TEST_F(Offline, CoinsForTheTimeSinceTheLastCheck) {
  struct Case {
    const char* name;
    std::int32_t money;
    std::int64_t away;  // ticks between the stamp and now
    bool window;
    const char* counter;
    std::int32_t money_after;
  };
  const Case cases[] = {
      {"2 min 59 s", 10, 3 * kMinute - LocalClock::kTicksPerSecond, false, "", 10},
      {"exactly 3 min", 10, 3 * kMinute, true, "x1", 11},
      {"60 min with 45", 45, 60 * kMinute, true, "x5", 50},
      {"4 min with 49", 49, 4 * kMinute, true, "x1", 50},
      {"a day at 50", 50, 1440 * kMinute, false, "", 50},
      {"a week at 70", 70, 10080 * kMinute, false, "", 70},
      {"clock set back an hour", 10, -60 * kMinute, false, "", 10},
      {"a year away", 0, 525600 * kMinute, true, "x50", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::UI_Common::Inst->_offline->Close();
    save().Money = c.money;
    save().TimeTicks = kStart;
    LocalClock::Fix(kStart + c.away);
    game::UI_Offline::CheckOffline();
    EXPECT_EQ(WindowShown(), c.window);
    EXPECT_EQ(save().Money, c.money_after);
    EXPECT_EQ(save().TimeTicks, kStart + c.away) << "the stamp always moves to now";
    if (c.window) {
      EXPECT_EQ(LabelText("Game/UIRoot/Common/Offline/Pivot/Counter"), c.counter);
      EXPECT_EQ(LabelText("Game/UIRoot/Common/Offline/Pivot/Label"),
                game::DataTableManager::GetTableString(game::str::kOfflineReward));
    }
  }
}

TEST_F(Offline, AStampAtEitherEndOfTimeIsAnAbsenceInRange) {
  struct Case {
    const char* name;
    std::int64_t stamp;  // the longest absence pays up to the cap; a stamp in the future pays nothing
  };
  const Case cases[] = {
      {"the far past", std::numeric_limits<std::int64_t>::min()},
      {"one after the far past", std::numeric_limits<std::int64_t>::min() + 1},
      {"before year 1", -1},
      {"the far future", std::numeric_limits<std::int64_t>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::UI_Common::Inst->_offline->Close();
    save().Money = 10;
    save().TimeTicks = c.stamp;
    LocalClock::Fix(kStart);
    game::UI_Offline::CheckOffline();
    const bool future = c.stamp > kStart;
    EXPECT_EQ(WindowShown(), !future);
    EXPECT_EQ(save().Money, future ? 10 : game::UI_Offline::kCap);
    EXPECT_EQ(save().TimeTicks, kStart) << "the stamp moves to now";
  }
}

TEST_F(Offline, RegainingFocusChecksAgain) {
  save().Money = 20;
  LocalClock::Advance(30 * kMinute);
  engine::Input::Queue({.kind = engine::InputEventKind::FocusLost});
  Ticks(1);
  EXPECT_FALSE(WindowShown());
  engine::Input::Queue({.kind = engine::InputEventKind::FocusGained});
  Ticks(1);
  EXPECT_TRUE(WindowShown());
  EXPECT_EQ(save().Money, 30);
  // Straight after, a second check finds a stamp a moment old.
  game::UI_Common::Inst->_offline->Close();
  game::UI_Offline::CheckOffline();
  EXPECT_FALSE(WindowShown());
}

class Tutorial : public coin_test::CoinFixture {
 protected:
  game::HowToPlay& tutorial() { return *game::UI_Common::Inst->howToPlay; }
  engine::Node& Step(std::size_t i) { return *tutorial().node().child(i); }
  std::vector<bool> Shown() {
    std::vector<bool> shown;
    for (std::size_t i = 0; i < tutorial().node().child_count(); ++i) shown.push_back(Step(i).active_self());
    return shown;
  }
  // Taps through every step, as the player would, by the card of each.
  void TapThrough() {
    for (std::size_t i = 0; i + 1 < tutorial().node().child_count(); ++i) tutorial().ClickNext(&Step(i));
  }
};

TEST_F(Tutorial, ShowStartsAtStepZeroWithTheStepTexts) {
  ASSERT_EQ(tutorial().node().child_count(), game::str::kTutorialStepCount);
  main().ClickHelp();
  EXPECT_TRUE(ActiveAt("Game/UIRoot/Common/HowToPlay"));
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false, false}));
  for (std::size_t i = 0; i < game::str::kTutorialStepCount; ++i) {
    EXPECT_EQ(LabelText(engine::Ref<engine::Node>(Step(i).Find("Label"))),
              game::DataTableManager::GetTableString(static_cast<std::uint32_t>(game::str::kTutorialFirst + i)));
  }
}

TEST_F(Tutorial, RunsToItsEndAndReopensAtStepZeroAlone) {
  main().ClickHelp();
  TapThrough();
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false, true}));
  tutorial().Close();
  EXPECT_FALSE(ActiveAt("Game/UIRoot/Common/HowToPlay"));
  main().ClickHelp();
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false, false}));
  TapThrough();  // and it can be stepped through again
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false, true}));
}

// The tutorial covers the screen: a floating hint is never drawn over its
// card. The first round opens it right after "-10 coins. Good luck!": that
// hint (and any later one) waits and floats up when the tutorial closes.
TEST_F(Tutorial, HoldsFloatingHintsUntilItCloses) {
  constexpr const char* kHint = "Game/UIRoot/Common/FloatHint";
  game::UI_Common& overlay = *game::UI_Common::Inst;
  const struct {
    const char* name;
    bool floating_before;  // a hint still rising when the tutorial opens
    std::vector<std::string> during;
    std::string after;  // "" : none shows
  } cases[] = {
      {"one floating when it opens", true, {}, "before"},
      {"the latest asked while it is open", true, {"first", "second"}, "second"},
      {"one that had faded before it opened", false, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    overlay.ShowFloatHint("before");
    Ticks(c.floating_before ? 10 : 200);
    main().ClickHelp();
    EXPECT_FALSE(ActiveAt(kHint));
    for (const std::string& text : c.during) {
      overlay.ShowFloatHint(text);
      EXPECT_FALSE(ActiveAt(kHint));
    }
    Ticks(5);
    TapThrough();
    tutorial().Close();
    EXPECT_EQ(ActiveAt(kHint), !c.after.empty());
    if (!c.after.empty()) {
      EXPECT_EQ(Hint(), c.after);
    }
    Ticks(200);  // every hint gone before the next case
  }
  // A tutorial taken down by other means holds nothing back.
  main().ClickHelp();
  tutorial().node().SetActive(false);
  overlay.ShowFloatHint("after");
  EXPECT_TRUE(ActiveAt(kHint));
  EXPECT_EQ(Hint(), "after");
}

TEST_F(Tutorial, AControlNamingNoStepIsHiddenAndLogged) {
  main().ClickHelp();
  engine::Node& stray = Step(0).AddChild("next");
  tutorial().ClickNext(&stray);
  EXPECT_FALSE(stray.active_self());
  EXPECT_TRUE(quiet.Contains("names no step"));
  tutorial().PlayStep(9);
  EXPECT_TRUE(quiet.Contains("no step 9"));
}

}  // namespace
