// The round's economy on a bare record: no scene, no screen, only the rules
// and the events they raise.
#include "game/core/round/round.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using game::PlayerSaveData;
using game::Round;
using game::RoundEvent;
using game::RoundEventKind;
using game::RoundRefusal;
using game::RoundTerms;

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// A round on its own record that keeps every event and every save.
struct Table {
  PlayerSaveData record;
  std::vector<RoundEvent> events;
  std::vector<PlayerSaveData> saved;  // the record as each save found it
  // Round receives a pointer to record and a callback bound to this Table. That is why record and
  // saved are declared before it, and why a Table must not be copied or moved once built.
  Round round{&record, [this] { saved.push_back(record); }};

  Table() {
    round.Subscribe([this](const RoundEvent& e) { events.push_back(e); });
  }
  // Needs at least one event, since back() on an empty vector is undefined; tests that clear the
  // list must cause a new event before calling it.
  const RoundEvent& Last() const { return events.back(); }
  std::vector<RoundEventKind> Kinds() const {
    std::vector<RoundEventKind> kinds;
    for (const auto& e : events) kinds.push_back(e.kind);
    return kinds;
  }
  // An open round with `bet` points on a stopped roulette at `multiplier`.
  void BetStopped(std::int32_t bet, std::int32_t multiplier, bool big = false) {
    // The default terms cost 10 coins, which a new record's 50 covers, and give 10 points, so bet
    // must lie between 1 and 10. A failed ASSERT here returns from this helper only, and the
    // calling test goes on.
    ASSERT_TRUE(round.Open({}));
    for (std::int32_t i = 0; i < bet; ++i) ASSERT_TRUE(round.Insert({}));
    ASSERT_TRUE(round.StopRoulette(multiplier, big));
    // Only the events are dropped. The save made by Open stays in saved, so tests that count saves
    // must compare with an earlier size.
    events.clear();
  }
};

TEST(RoundRules, OpeningChargesTheStagePriceOrIsRefused) {
  struct Case {
    std::int32_t coins, cost;
    bool opens;
    std::int32_t coinsAfter;
  };
  const Case cases[] = {
      {10, 10, true, 0},    // exactly the price
      {9, 10, false, 9},    // one short
      {5, 5, true, 0},      // a half-price stage
      {0, 10, false, 0},    // no coins at all
      {kMax32, 10, true, kMax32 - 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("coins " + std::to_string(c.coins) + ", cost " + std::to_string(c.cost));
    Table t;
    t.record.Money = c.coins;
    RoundTerms terms;
    terms.cost = c.cost;
    EXPECT_EQ(t.round.Open(terms), c.opens);
    EXPECT_EQ(t.record.Money, c.coinsAfter);
    EXPECT_EQ(t.round.IsGameStart, c.opens);
    EXPECT_EQ(t.round.curPoint, c.opens ? Round::kPointsPerRound : 0);
    ASSERT_FALSE(t.events.empty());
    // The first event is read, not the last, because the first round on a new record raises
    // FirstRound after Opened.
    EXPECT_EQ(t.events.front().kind, c.opens ? RoundEventKind::Opened : RoundEventKind::Refused);
    EXPECT_EQ(t.events.front().cost, c.cost) << "the event names the price";
    if (!c.opens) {
      EXPECT_EQ(t.events.front().refusal, RoundRefusal::NotEnoughCoins);
    }
    // An opened round is saved at once; a refusal saves nothing.
    ASSERT_EQ(t.saved.empty(), !c.opens);
    if (c.opens) {
      EXPECT_EQ(t.saved.front().Money, c.coinsAfter);
    }
  }
}

TEST(RoundRules, OnlyTheFirstRoundEverCallsForTheTutorial) {
  Table t;
  t.record.Money = 100;
  ASSERT_TRUE(t.round.Open({}));
  EXPECT_EQ(t.Kinds(), (std::vector{RoundEventKind::Opened, RoundEventKind::FirstRound}));
  // The flag lives in the record and not in the round, so the second Open finds it cleared and
  // raises Opened alone.
  EXPECT_FALSE(t.record.FirstPlay);
  t.events.clear();
  t.round.CashOut({});
  t.events.clear();
  ASSERT_TRUE(t.round.Open({}));
  EXPECT_EQ(t.Kinds(), (std::vector{RoundEventKind::Opened}));
}

TEST(RoundRules, InsertsMovePointsUntilTheCapOrTheBalanceRunsOut) {
  Table t;
  EXPECT_FALSE(t.round.Insert({})) << "no round open";
  EXPECT_EQ(t.Last().refusal, RoundRefusal::NoPointsToBet);

  ASSERT_TRUE(t.round.Open({}));
  // The 10 points of a round could not reach the cap. With 200, another 100 points are left after
  // 100 inserts, so the refusal below can come only from the cap and not from the balance.
  t.round.curPoint = 200;
  // The bet is compared with the cap before the point is added: at 99 one more is still accepted
  // and makes 100, and at 100 the insert is refused.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(t.round.Insert({})) << "insert " << i + 1;
  EXPECT_EQ(t.round.passPoint, 100) << "accepted up to one above the cap of 99";
  EXPECT_EQ(t.round.curPoint, 100);
  EXPECT_EQ(t.record.Record_CoinCount, 100);
  EXPECT_FALSE(t.round.Insert({}));
  EXPECT_EQ(t.Last().refusal, RoundRefusal::BetCapReached);
  EXPECT_EQ(t.Last().cap, 99);
  EXPECT_EQ(t.round.passPoint, 100) << "a refusal changes nothing";

  // The opposite limit: all 10 points are bet, far below the cap, so here the empty balance is
  // what refuses.
  Table u;
  ASSERT_TRUE(u.round.Open({}));
  for (int i = 0; i < Round::kPointsPerRound; ++i) ASSERT_TRUE(u.round.Insert({}));
  EXPECT_FALSE(u.round.Insert({})) << "a balance of 0";
  EXPECT_EQ(u.Last().refusal, RoundRefusal::NoPointsToBet);
}

TEST(RoundRules, OnlyInsertsBeforeTheStopSpinTheRoulette) {
  Table t;
  ASSERT_TRUE(t.round.Open({}));
  // A refused stop must not mark the roulette as stopped; the insert after it still has to report
  // spins.
  EXPECT_FALSE(t.round.StopRoulette(10, true)) << "nothing bet";
  EXPECT_EQ(t.Last().refusal, RoundRefusal::NothingBet);
  ASSERT_TRUE(t.round.Insert({}));
  EXPECT_TRUE(t.Last().spins);
  ASSERT_TRUE(t.round.StopRoulette(8, true));
  EXPECT_EQ(t.Last().kind, RoundEventKind::RouletteStopped);
  EXPECT_EQ(t.Last().payout, 8) << "the preview: bet x multiplier";
  EXPECT_TRUE(t.Last().big);
  ASSERT_TRUE(t.round.Insert({}));
  EXPECT_FALSE(t.Last().spins) << "a point after the stop joins the bet at the multiplier on show";
  EXPECT_EQ(t.Last().bet, 2);
}

TEST(RoundRules, AHitPaysBetTimesMultiplierAndCountsItByMultiplier) {
  struct Case {
    std::int32_t multiplier;
    // A pointer to the record member that this multiplier should raise, which lets one loop check
    // every counter in the list.
    std::int32_t PlayerSaveData::* counter;  // null: counted nowhere
  };
  const Case cases[] = {{2, &PlayerSaveData::Record_P2},  {4, &PlayerSaveData::Record_P4},
                        {6, &PlayerSaveData::Record_P6},  {8, &PlayerSaveData::Record_P8},
                        {10, &PlayerSaveData::Record_P10}, {3, nullptr},
                        {0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE("multiplier " + std::to_string(c.multiplier));
    Table t;
    t.BetStopped(5, c.multiplier);
    // Taken after the bet is placed, so the differences below belong to Hit alone.
    const PlayerSaveData before = t.record;
    t.round.Hit(c.multiplier, false);
    // Betting 5 of the 10 points leaves 5, and the win adds 5 times the multiplier: 55 at 10, 15
    // at 2, and 5 at 0.
    const std::int32_t balance = 5 + 5 * c.multiplier;
    EXPECT_EQ(t.round.curPoint, balance);
    // The whole balance is added and not just the payout: at multiplier 2 the total grows by 15,
    // not by 10.
    EXPECT_EQ(t.record.Record_TotalMoney, before.Record_TotalMoney + balance) << "the balance after the win";
    // The loop includes Record_P0 to show that a hit at multiplier 0 is not counted there; that
    // counter belongs to misses.
    for (auto m : {&PlayerSaveData::Record_P2, &PlayerSaveData::Record_P4, &PlayerSaveData::Record_P6,
                   &PlayerSaveData::Record_P8, &PlayerSaveData::Record_P10, &PlayerSaveData::Record_P0})
      EXPECT_EQ(t.record.*m, before.*m + (m == c.counter ? 1 : 0));
    EXPECT_EQ(t.record.Record_Score, std::max(before.Record_Score, balance));
    ASSERT_EQ(t.events.size(), 1U);
    EXPECT_EQ(t.Last().kind, RoundEventKind::Hit);
    EXPECT_EQ(t.Last().payout, 5 * c.multiplier);
    EXPECT_EQ(t.Last().bet, 5);
    EXPECT_EQ(t.Last().balance, balance);
    EXPECT_EQ(t.Last().highScore, balance > before.Record_Score);
  }
}

TEST(RoundRules, AMissLosesTheBetAndTheLastPointEndsTheRound) {
  Table t;
  t.BetStopped(3, 6, true);
  // Miss reports and counts the loss, and EndBet afterwards clears the bet and decides whether the
  // round goes on, so they are called in this order. Betting 3 of the 10 points leaves 7.
  t.round.Miss();
  EXPECT_EQ(t.Last().kind, RoundEventKind::Miss);
  EXPECT_EQ(t.Last().bet, 3) << "the bet lost";
  EXPECT_EQ(t.record.Record_P0, 1);
  EXPECT_EQ(t.round.curPoint, 7);
  // Remembered before EndBet, to show that ending a bet with points left does not save.
  const auto saves = t.saved.size();
  t.round.EndBet();
  EXPECT_EQ(t.round.passPoint, 0);
  EXPECT_FALSE(t.round.StopAlready);
  EXPECT_EQ(t.Last().kind, RoundEventKind::BetEnded) << "the round goes on at 7";
  EXPECT_EQ(t.saved.size(), saves);

  // The rest bet and missed: the round finishes by itself and is saved.
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(t.round.Insert({}));
  t.events.clear();
  t.round.Miss();
  t.round.EndBet();
  // BetEnded comes first, and RoundFinished follows only because the balance is now 0.
  EXPECT_EQ(t.Kinds(), (std::vector{RoundEventKind::Miss, RoundEventKind::BetEnded, RoundEventKind::RoundFinished}));
  ASSERT_EQ(t.saved.size(), saves + 1);
  // The save already holds both misses of the round, so it was made after counting and not before.
  EXPECT_EQ(t.saved.back().Record_P0, 2);
}

TEST(RoundRules, CashingOutTurnsTheBalanceIntoTickets) {
  struct Case {
    std::int32_t balance;
    std::optional<float> bonus;
    std::int32_t tickets;
  };
  // The bonus multiplies the balance and the fraction is dropped: 7 at 1.5 is 10.5 and gives 10.
  // Without a bonus the balance passes unchanged, even at the 32-bit maximum, which a float cannot
  // hold exactly and would round up to 2147483648.
  const Case cases[] = {{7, 1.2F, 8},  // 8.4 rounded down
                        {7, 1.5F, 10}, {0, 1.5F, 0},
                        {7, std::nullopt, 7}, {kMax32, std::nullopt, kMax32}};
  for (const Case& c : cases) {
    SCOPED_TRACE("balance " + std::to_string(c.balance));
    Table t;
    ASSERT_TRUE(t.round.Open({}));
    // The balance is set directly and nothing is bet, so CashedOut is the only event and no
    // BetVoided precedes it.
    t.round.curPoint = c.balance;
    t.events.clear();
    RoundTerms terms;
    terms.ticketBonus = c.bonus;
    t.round.CashOut(terms);
    EXPECT_EQ(t.record.Ticket, c.tickets);
    EXPECT_EQ(t.record.Record_Ticket, c.tickets);
    EXPECT_EQ(t.round.curPoint, 0);
    EXPECT_EQ(t.Kinds(), (std::vector{RoundEventKind::CashedOut}));
    EXPECT_EQ(t.Last().points, c.balance);
    EXPECT_EQ(t.Last().tickets, c.tickets);
    ASSERT_FALSE(t.saved.empty());
    EXPECT_EQ(t.saved.back().Ticket, c.tickets);
  }
}

TEST(RoundRules, CashingOutWithABallInPlayVoidsItsBet) {
  Table t;
  t.BetStopped(4, 10, true);
  t.round.CashOut({});
  // The bet is voided before the payment is reported, so a listener can drop the ball first. Of
  // the 10 points 4 were bet, which leaves 6 to become tickets.
  EXPECT_EQ(t.Kinds(), (std::vector{RoundEventKind::BetVoided, RoundEventKind::CashedOut}));
  EXPECT_EQ(t.events.front().bet, 4);
  EXPECT_EQ(t.record.Ticket, 6) << "the bet is not paid out";
  EXPECT_FALSE(t.round.StopAlready);
  EXPECT_EQ(t.round.passPoint, 0);
}

TEST(RoundRules, CountersSaturateInsteadOfWrapping) {
  Table t;
  t.record.Money = kMax32 - 1;
  t.round.GrantVideoCoins();
  EXPECT_EQ(t.record.Money, kMax32);
  // The event names the full grant although the record had room for a single coin.
  EXPECT_EQ(t.Last().coins, Round::kVideoCoins);

  // These limits are set before the bet, so Record_CoinCount already has to hold at its maximum
  // through the five inserts.
  t.record.Record_TotalMoney = kMax64 - 1;
  t.record.Record_P10 = kMax32;
  t.record.Record_Ticket = kMax32 - 2;
  t.record.Ticket = kMax32;
  t.record.Record_CoinCount = kMax64;
  t.BetStopped(5, 10);
  // Ten points are left below the maximum and the win is 5 x 10 = 50, so a plain addition would
  // overflow by 40.
  t.round.curPoint = kMax32 - 10;
  t.round.Hit(10, true);
  EXPECT_EQ(t.round.curPoint, kMax32);
  EXPECT_EQ(t.record.Record_TotalMoney, kMax64);
  EXPECT_EQ(t.record.Record_P10, kMax32);
  EXPECT_EQ(t.record.Record_CoinCount, kMax64);
  // Ending the bet first leaves CashOut with nothing to void, so it only adds the full balance to
  // the two ticket counters.
  t.round.EndBet();
  t.round.CashOut({});
  EXPECT_EQ(t.record.Ticket, kMax32);
  EXPECT_EQ(t.record.Record_Ticket, kMax32);
}

TEST(RoundRules, RunningOutOfCoinsRefusesTheNextRound) {
  Table t;
  t.record.Money = 25;
  int rounds = 0;
  // The price is 10, so 25 coins open two rounds and the third attempt is refused with 5 left.
  // That refusal ends the loop and is the last event checked below.
  while (t.round.Open({})) {
    ++rounds;
    // Each pass bets one point and loses it, so a round takes 10 misses and both rounds together
    // give the 20 in Record_P0. Without Insert the balance would not fall and the loop would not
    // end.
    while (t.round.curPoint > 0) {
      ASSERT_TRUE(t.round.Insert({}));
      t.round.Miss();
      t.round.EndBet();
    }
    // The EndBet that emptied the balance finished the round, so no CashOut is needed before the
    // next Open.
    EXPECT_EQ(t.Last().kind, RoundEventKind::RoundFinished);
  }
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(t.record.Money, 5);
  EXPECT_EQ(t.Last().refusal, RoundRefusal::NotEnoughCoins);
  EXPECT_FALSE(t.round.Insert({})) << "a finished round takes no bet";
  EXPECT_EQ(t.record.Record_P0, 20);
}

TEST(RoundRules, TheLaunchReachesOnlyABallAtTheShootPoint) {
  Table t;
  t.BetStopped(1, 2);
  // The second argument says whether a ball waits at the shoot point; without one the pull is
  // dropped, with neither an event nor a refusal.
  EXPECT_FALSE(t.round.Launch(0.5F, false));
  EXPECT_TRUE(t.events.empty()) << "a lost release says nothing";
  EXPECT_TRUE(t.round.Launch(0.5F, true));
  EXPECT_EQ(t.Last().kind, RoundEventKind::BallLaunched);
  EXPECT_FLOAT_EQ(t.Last().speed, 0.5F * Round::kLaunchSpeedPerPull);
  EXPECT_EQ(t.Last().bet, 1);
}

TEST(RoundRules, AListenerHearsUntilItUnsubscribesAndACopyHasNone) {
  Table t;
  std::vector<RoundEventKind> heard;
  const int id = t.round.Subscribe([&](const RoundEvent& e) { heard.push_back(e.kind); });
  ASSERT_TRUE(t.round.Open({}));
  // Copied while both listeners are still subscribed, so a copy that took them along would be
  // noticed below.
  Round copy(t.round);
  t.round.Unsubscribe(id);
  ASSERT_TRUE(t.round.Insert({}));
  // The insert after Unsubscribe is missing here, while the Table's own listener goes on recording
  // it in t.events.
  EXPECT_EQ(heard, (std::vector{RoundEventKind::Opened, RoundEventKind::FirstRound}));
  const auto before = t.events.size();
  ASSERT_TRUE(copy.Insert({}));
  EXPECT_EQ(t.events.size(), before) << "the copy keeps the state, not the listeners";
  // The copy was made before t's insert, with the round open and nothing bet, so its own insert
  // makes 1 and not 2.
  EXPECT_EQ(copy.passPoint, 1);
}

TEST(RoundRules, NoRecordNoRound) {
  // A round built without a record must refuse to open, and the calls that would pay into a record
  // must return without touching one.
  Round round;
  EXPECT_FALSE(round.Open({}));
  round.GrantVideoCoins();
  round.SettleAtQuit();
  EXPECT_FALSE(round.IsGameStart);
}

TEST(RoundRules, QuittingTurnsAnOpenBalanceIntoTicketsOneForOne) {
  Table t;
  t.BetStopped(2, 10);
  // Unlike CashOut, this takes no terms, so no bonus applies. Betting 2 of the 10 points leaves 8
  // to convert.
  t.round.SettleAtQuit();
  EXPECT_EQ(t.record.Ticket, 8) << "the points on the ball are not converted";
  EXPECT_EQ(t.record.Record_Ticket, 0) << "not counted as tickets earned";
  EXPECT_EQ(t.round.curPoint, 0);
}

}  // namespace
