// The round economy of the main screen on the real main scene: what a round
// costs, the bet cap, payouts by multiplier, closing into tickets, the end of
// a round, and the refusals that must change nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/physics/collider.h"
#include "game/core/machine/light_manager.h"
#include "game/core/save_load_data.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "game/screens/common/ui_common.h"
#include "tests/game/machine/machine_fixture.h"
#include "tests/support/test_support.h"

namespace {

using game::DataTableManager;
using game::LightTrigger;

std::string Text(std::uint32_t id) { return DataTableManager::GetTableString(id); }

// Swaps the first "%a" for the value, as the game does when it shows these texts. A text without
// the mark comes back unchanged.
std::string WithA(std::uint32_t id, const std::string& value) {
  std::string text = Text(id);
  const auto at = text.find("%a");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// A hit is made by handing the ball's own collider to a lamp's OnTriggerEnter, so the payouts
// tested here do not depend on where the ball would fly.
class RoundEconomy : public machine_test::MachineFixture {
 protected:
  game::LightManager& lights() { return *main().lightManager; }
  engine::physics::Collider& ballCollider() { return *main()._ball->GetComponent<engine::physics::Collider>(); }

  // The first lamp that is lit (or dark) in the pattern on show.
  LightTrigger* Lamp(bool lit) {
    // Empty slots are skipped, and nullptr means no lamp is in the wanted state. The manager keeps
    // ownership of the lamp. The answer holds only for the current pattern, so ask after RanType.
    for (auto& lamp : lights()._lightTriggers)
      if (lamp && lamp->On == lit) return lamp.get();
    return nullptr;
  }

  // Bets `points`, shows pattern `type` and stops on it.
  void BetAndStopOn(int points, int type) {
    // The order matters: Stop is refused while nothing is bet, and a round's first bet sets the
    // lamps spinning, so the pattern is forced between the two.
    Bet(points);
    lights().RanType(type);
    main().ClickStop();
    // A fatal assertion in a helper leaves only the helper; the calling test still runs on.
    ASSERT_TRUE(main().StopAlready);
  }

  // The record as it is in the store now.
  game::PlayerSaveData Stored() { return game::SaveLoadData::LoadDataJ(); }
};

// Each price is tried at exactly enough coins and at one coin short. A refusal must leave the
// money, the points and the visible panels as they were.
TEST_F(RoundEconomy, OpeningARoundCostsTheStagePriceOrIsRefusedWithIt) {
  struct Case {
    int stage;
    int money;
    bool opens;
    int cost;
  };
  const Case cases[] = {
      {1, 10, true, 10}, {1, 9, false, 10}, {1, 250, true, 10},
      {3, 5, true, 5},   {3, 4, false, 5},  {6, 10, true, 10},  // stage 6 raises the cap, not the price
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage) + ", " + std::to_string(c.money) + " coins");
    // The case before may have left a round open, so each one begins with a restart.
    Restart();
    UseStage(c.stage);
    save().Money = c.money;
    // Without this the first round would also open the tutorial.
    save().FirstPlay = false;
    ClearHint();
    main().GameStart();
    if (c.opens) {
      EXPECT_EQ(save().Money, c.money - c.cost);
      EXPECT_EQ(Stored().Money, c.money - c.cost) << "opening a round saves";
      // The starting points do not follow the price: 5 coins at stage 3 buy the same 10 points as
      // 10 coins at stage 1.
      EXPECT_EQ(main().curPoint, 10);
      EXPECT_EQ(main().passPoint, 0);
      // The accepted price is shown with a colour tag; the refusal below uses another text and has
      // none.
      EXPECT_EQ(Hint(), "[FFFF00]" + WithA(10097, std::to_string(c.cost)));
      EXPECT_FALSE(ActiveAt("Start"));
      EXPECT_TRUE(ActiveAt("GamePanel/Close"));
      EXPECT_TRUE(ActiveAt("GamePanel"));
      EXPECT_TRUE(main()._ballWall->active_self()) << "the barrier is closed for the first bet";
      EXPECT_EQ(LabelText(main()._cpPoint), Text(10094) + " 10");
    } else {
      EXPECT_EQ(save().Money, c.money);
      EXPECT_FALSE(main().IsGameStart);
      EXPECT_EQ(main().curPoint, 0);
      EXPECT_EQ(Hint(), WithA(10096, std::to_string(c.cost)));
      EXPECT_TRUE(ActiveAt("Start"));
      EXPECT_FALSE(ActiveAt("GamePanel"));
    }
  }
}

// An insert is checked against the bet before it is added, so the bet ends one above the cap: at
// stage 1 the insert at 99 still passes and makes 100, and the next is refused.
TEST_F(RoundEconomy, InsertsAreAcceptedUntilTheBetIsOneOverTheCap) {
  struct Case {
    int stage;
    int cap;
  };
  for (const Case c : {Case{1, 99}, Case{6, 198}}) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    Restart();
    UseStage(c.stage);
    OpenRound();
    // More than the 199 points the larger cap can take, so the cap and not an empty balance ends
    // the loop.
    main().curPoint = 1000;
    const auto coins_before = save().Record_CoinCount;
    int accepted = 0;
    // The bound lies well above 199 and only keeps a missing cap from looping forever.
    while (accepted < 500) {
      const int before = main().passPoint;
      // Cleared before each insert, so the hint left at the end comes from the refused one.
      ClearHint();
      Bet(1);
      if (main().passPoint == before) break;
      ++accepted;
    }
    EXPECT_EQ(accepted, c.cap + 1);
    EXPECT_EQ(main().passPoint, c.cap + 1);
    EXPECT_EQ(main().curPoint, 1000 - (c.cap + 1));
    EXPECT_EQ(save().Record_CoinCount - coins_before, c.cap + 1);
    // The hint names the cap itself, 99, although the bet already stands at 100.
    EXPECT_EQ(Hint(), Text(10103) + std::to_string(c.cap) + "!!");
  }
}

// No open round and no points left give the same refusal and the same hint.
TEST_F(RoundEconomy, InsertWithoutARoundOrPointsIsRefused) {
  ClearHint();
  Bet(1);
  EXPECT_EQ(main().passPoint, 0);
  EXPECT_EQ(Hint(), Text(10100));
  EXPECT_FALSE(lights().StartRan) << "a refused insert spins nothing";

  OpenRound();
  // Stakes all 10 points a round starts with.
  Bet(10);
  ASSERT_EQ(main().curPoint, 0);
  ClearHint();
  Bet(1);
  EXPECT_EQ(main().passPoint, 10);
  // The refused inserts, before the round and after the last point, are not counted as coins.
  EXPECT_EQ(save().Record_CoinCount, 10);
  EXPECT_EQ(Hint(), Text(10100));
}

TEST_F(RoundEconomy, StopWithNothingBetIsRefusedAndKeepsTheBarrierClosed) {
  OpenRound();
  ClearHint();
  main().ClickStop();
  EXPECT_EQ(Hint(), Text(10098));
  EXPECT_FALSE(main().StopAlready);
  EXPECT_TRUE(main()._ballWall->active_self());
}

TEST_F(RoundEconomy, InsertsAfterStopJoinTheBetWithoutANewSpin) {
  OpenRound();
  // Pattern type 3 pays x4.
  BetAndStopOn(1, 3);
  const std::string preview = LabelText(main()._rateStr);
  EXPECT_EQ(preview, Text(10090) + " 4" + Text(game::str::kPointsUnit)) << "one point at x4 pays four points";
  EXPECT_EQ(LabelText("GamePanel/Stop/Label"), "x4");
  EXPECT_FALSE(main()._ballWall->active_self()) << "Stop opens the barrier";
  Bet(2);
  // The bet is now 3, which would pay 12 at x4, yet the preview checked below still says 4.
  EXPECT_EQ(main().passPoint, 3);
  EXPECT_FALSE(lights().StartRan);
  EXPECT_EQ(lights().GetRate(), 4);
  EXPECT_EQ(LabelText(main()._rateStr), preview) << "the preview waits for the next Stop";
}

TEST_F(RoundEconomy, ALitTargetPaysBetTimesTheMultiplierAndCountsIt) {
  struct Case {
    int type;
    int rate;
    // A pointer to member lets each row name the counter its multiplier must raise; types 4 and 5
    // both pay x2 and share one.
    std::int32_t game::PlayerSaveData::*counter;
    // From x6 upwards the win is shown in the big window, below that in the small hint.
    bool big;
  };
  using S = game::PlayerSaveData;
  const Case cases[] = {
      {0, 10, &S::Record_P10, true}, {1, 8, &S::Record_P8, true}, {2, 6, &S::Record_P6, true},
      {3, 4, &S::Record_P4, false},  {4, 2, &S::Record_P2, false}, {5, 2, &S::Record_P2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    Restart();
    OpenRound();
    // A total that does not start at zero shows that the hit adds to it, and a high score of zero
    // makes sure the new balance beats it.
    save().Record_TotalMoney = 1000;
    save().Record_Score = 0;
    BetAndStopOn(5, c.type);
    EXPECT_EQ(main().curPoint, 5);
    // A copy, not a reference, so it keeps the values from before the hit.
    const S before = save();
    LightTrigger* lamp = Lamp(true);
    ASSERT_NE(lamp, nullptr);
    lamp->OnTriggerEnter(ballCollider());

    // A round opens with 10 points and 5 are staked, so 5 remain. At x10 the win is 50 and the
    // balance 55.
    const int balance = 5 + 5 * c.rate;
    EXPECT_EQ(main().curPoint, balance);
    EXPECT_EQ(save().*c.counter, before.*c.counter + 1);
    EXPECT_EQ(save().Record_P0, before.Record_P0);
    EXPECT_EQ(save().Record_TotalMoney, 1000 + balance) << "the balance after the win is added, not the win";
    EXPECT_EQ(save().Record_Score, balance);
    EXPECT_EQ(ActiveAt("Game/UIRoot/Common/BigPrice"), c.big);
    EXPECT_EQ(ActiveAt("Game/UIRoot/Common/PriceHint"), !c.big);
    // Right after the hit the caption stops at the equals sign, as in "10 x 5 = ", without the
    // result.
    const std::string caption = std::to_string(c.rate) + " x 5 = ";
    EXPECT_EQ(LabelText(c.big ? "Game/UIRoot/Common/BigPrice/Pivot/Counter" : "Game/UIRoot/Common/PriceHint/Pivot/Counter"),
              caption);
    // The bet is over: cleared, the barrier back, the lamp disarmed.
    EXPECT_EQ(main().passPoint, 0);
    EXPECT_FALSE(main().StopAlready);
    EXPECT_TRUE(main()._ballWall->active_self());
    EXPECT_EQ(LabelText("GamePanel/Stop/Label"), "??");
    EXPECT_EQ(LabelText(main()._rateStr), Text(10090) + " 0" + Text(game::str::kPointsUnit));
    EXPECT_FALSE(lamp->IsTriggerable);
  }
}

TEST_F(RoundEconomy, AHitBelowTheHighScoreLeavesItAlone) {
  OpenRound();
  save().Record_Score = 500;
  BetAndStopOn(1, 4);
  Lamp(true)->OnTriggerEnter(ballCollider());
  // 10 points less the 1 staked, plus 2 won at x2.
  EXPECT_EQ(main().curPoint, 11);
  EXPECT_EQ(save().Record_Score, 500);
}

TEST_F(RoundEconomy, TheLastPointMissedEndsTheRoundAndSaves) {
  OpenRound();
  // The whole balance is staked, so a miss leaves nothing to go on with.
  BetAndStopOn(10, 0);
  ASSERT_EQ(main().curPoint, 0);
  LightTrigger* dark = Lamp(false);
  ASSERT_NE(dark, nullptr);
  ClearHint();
  dark->OnTriggerEnter(ballCollider());
  EXPECT_EQ(save().Record_P0, 1);
  EXPECT_EQ(Hint(), Text(10099));
  EXPECT_TRUE(ActiveAt("Start"));
  EXPECT_FALSE(ActiveAt("GamePanel/Close"));
  EXPECT_FALSE(ActiveAt("GamePanel"));
  EXPECT_EQ(Stored(), save()) << "the end of a round saves the record";
  EXPECT_EQ(Stored().Record_P0, 1);
}

TEST_F(RoundEconomy, TheLastPointHitKeepsTheRoundOpen) {
  OpenRound();
  BetAndStopOn(10, 4);
  Lamp(true)->OnTriggerEnter(ballCollider());
  // The balance was 0 while the ball was in play, and the hit pays 10 x 2. The round may end only
  // if the balance is still 0 after the payout.
  EXPECT_EQ(main().curPoint, 20);
  EXPECT_TRUE(ActiveAt("GamePanel"));
  EXPECT_FALSE(ActiveAt("Start"));
}

TEST_F(RoundEconomy, ClosingTurnsTheBalanceIntoTicketsAtTheStageRate) {
  struct Case {
    int stage;
    int balance;
    int tickets;
  };
  // 5: x1.2 (8.4 and 12 rounded down); 7 and 8: x1.5.
  const Case cases[] = {{1, 7, 7}, {5, 7, 8}, {5, 10, 12}, {7, 10, 15}, {8, 10, 15}, {1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage) + ", balance " + std::to_string(c.balance));
    Restart();
    UseStage(c.stage);
    OpenRound();
    // Both ticket counts start above zero, and differ, to show that the tickets are added to each.
    // A balance of 7 at stage 5 gives 8, so they end at 11 and 48.
    save().Ticket = 3;
    save().Record_Ticket = 40;
    main().curPoint = c.balance;
    // GameClose only asks; the balance is turned into tickets when the window is answered with
    // yes.
    main().GameClose();
    ASSERT_TRUE(ActiveAt("Game/UIRoot/Common/ConfirmWindow"));
    ClearHint();
    game::UI_Common::Inst->ClickYes();
    EXPECT_EQ(save().Ticket, 3 + c.tickets);
    EXPECT_EQ(save().Record_Ticket, 40 + c.tickets);
    EXPECT_EQ(main().curPoint, 0);
    EXPECT_EQ(Hint(), "[60CAFF]+" + std::to_string(c.tickets) + " " + Text(10105));
    EXPECT_TRUE(ActiveAt("Start"));
    EXPECT_FALSE(ActiveAt("GamePanel"));
    EXPECT_EQ(Stored().Ticket, 3 + c.tickets);
  }
}

// Totals at their limits stop there: a bet, a hit, a miss and closing the
// round never wrap a counter into a negative value that would then be saved.
TEST_F(RoundEconomy, CountersAtTheirLimitsStayThereAndAreSavedSo) {
  constexpr auto kMax32 = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMax64 = std::numeric_limits<std::int64_t>::max();
  OpenRound();
  save().Record_CoinCount = kMax64;
  // The hit below adds a balance of 11, but only 3 fit below the limit.
  save().Record_TotalMoney = kMax64 - 3;
  save().Record_P2 = kMax32;
  save().Record_P0 = kMax32;
  // Room for one more ticket, while the 10 points left at closing are worth more.
  save().Ticket = kMax32 - 1;
  save().Record_Ticket = kMax32;
  BetAndStopOn(1, 4);  // x2
  EXPECT_EQ(save().Record_CoinCount, kMax64);
  Lamp(true)->OnTriggerEnter(ballCollider());
  EXPECT_EQ(save().Record_TotalMoney, kMax64);
  EXPECT_EQ(save().Record_P2, kMax32);
  // The hit ended the first bet, so a second one can be placed. It takes the balance from 11 to
  // 10, and the miss that follows therefore does not end the round.
  BetAndStopOn(1, 0);
  Lamp(false)->OnTriggerEnter(ballCollider());
  EXPECT_EQ(save().Record_P0, kMax32);
  main().GameClose();
  game::UI_Common::Inst->ClickYes();
  EXPECT_EQ(save().Ticket, kMax32);
  EXPECT_EQ(save().Record_Ticket, kMax32);
  const game::PlayerSaveData stored = Stored();
  EXPECT_EQ(stored.Ticket, kMax32);
  EXPECT_EQ(stored.Record_CoinCount, kMax64);
  EXPECT_EQ(stored.Record_TotalMoney, kMax64);
}

TEST_F(RoundEconomy, OnlyTheFirstRoundEverOpensTheTutorial) {
  constexpr std::string_view kTutorial = "Game/UIRoot/Common/HowToPlay";
  // The test hides the window itself; otherwise the later checks would still see the one from the
  // first round.
  const auto close = [&] { At(kTutorial)->SetActive(false); };
  ASSERT_TRUE(save().FirstPlay);
  ASSERT_FALSE(ActiveAt(kTutorial));
  save().Money = 100;
  main().GameStart();
  EXPECT_TRUE(ActiveAt(kTutorial));
  EXPECT_FALSE(save().FirstPlay);

  // Later rounds, in this run and after a restart, go straight to betting.
  close();
  // Ends the round directly, without the question in the confirm window.
  main().ConfirmClose();
  main().GameStart();
  EXPECT_FALSE(ActiveAt(kTutorial));
  Restart();
  // The cleared flag has to come back from the store, not just stay in memory.
  ASSERT_FALSE(save().FirstPlay);
  main().GameStart();
  EXPECT_TRUE(main().IsGameStart);
  EXPECT_FALSE(ActiveAt(kTutorial));
}

// The tolerance lies between 0.035 and 0.05 units from the shoot point, and a ball too far to the
// left is refused like one too far to the right.
TEST_F(RoundEconomy, AReleaseLaunchesOnlyABallRestingOnTheShootPoint) {
  OpenRound();
  struct Case {
    float offset;
    bool launches;
  };
  for (const Case c : {Case{0.0F, true}, Case{0.035F, true}, Case{0.05F, false}, Case{-0.05F, false}}) {
    SCOPED_TRACE("offset " + std::to_string(c.offset));
    main()._ball->set_world_position(main()._shootPoint->world_position() + engine::Vec3{c.offset, 0, 0});
    // Clears the speed of the case before, which would otherwise pass for a launch.
    main()._ballRig->set_velocity({0, 0});
    main().OnClawRelease(0.15F);
    const engine::Vec2 v = main()._ballRig->velocity();
    EXPECT_FLOAT_EQ(v.x, 0);
    // 30 x 0.15 = 4.5. No tick runs between the release and the check, so gravity has not yet
    // taken anything off.
    EXPECT_NEAR(v.y, c.launches ? 4.5F : 0.0F, 1e-5F);
  }
}

}  // namespace
