// The free-coin countdown and its window, on the real scene.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/core/game_main.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "tests/game/coin/coin_fixture.h"

namespace {

using coin_test::CoinFixture;
using game::CheckCoin;

class FreeCoins : public CoinFixture {
 protected:
  void SetUp() override {
    use_fake_ads = true;
    CoinFixture::SetUp();
  }
  // One controller frame of `seconds`, as the engine would run it.
  void Frame(float seconds) {
    // CheckTimer takes its step from this shared value, so a test can run a frame of any length,
    // even 1000 seconds, without ticking the scene.
    game::GameMain::CacheDeltaTime = seconds;
    coin().CheckTimer();
  }
  std::string TimeLabel() { return LabelText("Game/UIRoot/Common/CheckCoin/Pivot/Time"); }
};

TEST(FreeCoinTimerText, MinutesAndSecondsTruncatedWithTwoDigits) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Fractions are cut toward zero: 179.99 gives 179, so 02:59, and -0.5 gives 00:00. Minutes and
  // seconds each carry the sign, so -61 splits into -1 and -1.
  const Case cases[] = {{180, "03:00"}, {179.99F, "02:59"}, {60, "01:00"}, {59.5F, "00:59"},
                        {0.4F, "00:00"}, {-0.5F, "00:00"}, {-61, "-01:-01"}, {605, "10:05"}};
  for (const Case& c : cases) EXPECT_EQ(CheckCoin::TimerText(c.seconds), c.text) << c.seconds;
}

TEST_F(FreeCoins, RegisteredByTheOverlayAndPausedAtFiftyCoins) {
  ASSERT_NE(CheckCoin::Inst, nullptr) << "the overlay registers the hidden window";
  EXPECT_EQ(save().Money, 50);  // a new record
  // 50 coins is the countdown's cap, so a whole second leaves the timer at 180 and the label shows
  // dashes.
  Frame(1);
  EXPECT_EQ(TimeLabel(), "- -:- -");
  EXPECT_FLOAT_EQ(coin().Timer, 180);
}

TEST_F(FreeCoins, FortyNineCoinsAndTheCountdownRunsOut) {
  save().Money = 49;
  coin().Timer = 0.01F;
  ClearHint();
  // One frame is about 0.0167 s, more than the 0.01 s left, so the countdown expires in this very
  // step.
  Frame(1.0F / 60);
  EXPECT_EQ(save().Money, 50);
  EXPECT_EQ(Hint(), game::DataTableManager::GetTableString(game::str::kFreeCoinGift));
  EXPECT_EQ(LabelText(main()._money), "x50") << "the main screen's counter follows";
  EXPECT_FLOAT_EQ(coin().Timer, 180);
  // From the next frame the countdown pauses at 180 s.
  Frame(1);
  Frame(1);
  EXPECT_EQ(TimeLabel(), "- -:- -");
  EXPECT_FLOAT_EQ(coin().Timer, 180);
  EXPECT_EQ(save().Money, 50);
}

TEST_F(FreeCoins, AFrameLongerThanTheTimeLeftGivesOneCoinAndDropsTheExcess) {
  save().Money = 10;
  coin().Timer = 5;
  // Leaves 5 - 1000 = -995. Carrying the excess over would give six coins; one is given, and the
  // timer restarts at a full 180.
  Frame(1000);
  EXPECT_EQ(save().Money, 11);
  EXPECT_FLOAT_EQ(coin().Timer, 180);
  // The label shows the expired value on the frame of the gift.
  EXPECT_EQ(TimeLabel(), CheckCoin::TimerText(5 - 1000));
}

TEST_F(FreeCoins, ABalanceBelowFiftyAgainResumesWhereItPaused) {
  save().Money = 40;
  // 180 - 80 = 100, which holds while the balance is 50. The last 30 s bring it to 70, shown as
  // 01:10.
  Frame(80);
  EXPECT_FLOAT_EQ(coin().Timer, 100);
  save().Money = 50;
  Frame(30);
  EXPECT_FLOAT_EQ(coin().Timer, 100);
  save().Money = 40;  // a round was paid
  Frame(30);
  EXPECT_FLOAT_EQ(coin().Timer, 70);
  EXPECT_EQ(TimeLabel(), "01:10");
}

TEST_F(FreeCoins, TheControllerStepsItEveryFrameWithTheWindowClosed) {
  save().Money = 0;
  coin().Timer = 1;
  ASSERT_FALSE(ActiveAt("Game/UIRoot/Common/CheckCoin"));
  // 59 ticks are about 0.98 s, just short of the one second left. Two more go past it, with a tick
  // to spare for rounding.
  Ticks(59);
  EXPECT_EQ(save().Money, 0);
  Ticks(2);
  EXPECT_EQ(save().Money, 1);
}

TEST_F(FreeCoins, TheCoinCounterOpensTheWindowWithCurrentLabels) {
  // Large enough to show the thousands separator, and above 50, so the time label has to show
  // dashes.
  save().Money = 1234;
  main().ClickMoney();
  EXPECT_TRUE(ActiveAt("Game/UIRoot/Common/CheckCoin"));
  EXPECT_EQ(LabelText("Game/UIRoot/Common/CheckCoin/Pivot/Money"), "x1,234");
  EXPECT_EQ(TimeLabel(), "- -:- -");
  EXPECT_FALSE(LabelText("Game/UIRoot/Common/CheckCoin/Pivot/Title").empty());
  coin().Close();
  EXPECT_FALSE(ActiveAt("Game/UIRoot/Common/CheckCoin"));
}

// What the window's video gives, by what the service reports.
TEST_F(FreeCoins, TheVideoPaysThirtyOnlyWhenWatchedToItsEnd) {
  struct Case {
    const char* name;
    bool ready;
    std::optional<game::ShowResult> result;
    int coins_after;  // from 60
    std::uint32_t hint;  // a string id, or 0 for no hint
    bool video_offered_after;
  };
  const Case cases[] = {
      {"finished", true, game::ShowResult::Finished, 90, game::str::kFreeCoinVideoReward, true},
      {"skipped", true, game::ShowResult::Skipped, 60, 0, true},
      {"failed", true, game::ShowResult::Failed, 60, 0, false},
      {"not ready", false, std::nullopt, 60, game::str::kFreeCoinNoVideo, true},
  };
  // The failed case leaves videos switched off while the next one expects them offered, so each
  // case begins with a Restart. Readiness is set before it, so the new scene starts with the right
  // answer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads.ready = c.ready;
    Restart();
    save().Money = 60;  // above the countdown's cap: the video still pays
    // The fake outlives the restarts and keeps counting, so each case compares with its own
    // starting count.
    const int shows = ads.shows;
    coin().Show();
    coin().ClickVideo();
    EXPECT_TRUE(ActiveAt("Game/UIRoot/Common/ConfirmWindow"));
    EXPECT_EQ(LabelText("Game/UIRoot/Common/ConfirmWindow/Pivot/Label"), game::DataTableManager::GetTableString(game::str::kFreeCoinVideoQuestion));
    ClearHint();
    Yes();
    EXPECT_EQ(ads.shows, shows + (c.ready ? 1 : 0));
    EXPECT_EQ(save().Money, 60) << "nothing before the video reports";
    // When nothing was ready no show took place, so there is no result to report.
    if (c.result) ads.Report(*c.result);
    EXPECT_EQ(save().Money, c.coins_after);
    // The hint was cleared before Yes, so an empty string means that this case raised none.
    EXPECT_EQ(Hint(), c.hint ? game::DataTableManager::GetTableString(c.hint) : std::string());
    coin().Show();
    // Only a failure takes the offer away. A service with no video ready still leaves the button,
    // and the player learns of it after saying yes.
    EXPECT_EQ(ActiveAt("Game/UIRoot/Common/CheckCoin/Pivot/Video"), c.video_offered_after);
  }
}

}  // namespace
