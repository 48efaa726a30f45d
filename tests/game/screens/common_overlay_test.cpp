// The common overlay on the real main scene: the payout hints count and close
// as a player sees them, the confirm window runs its answers in order, the
// got-item popup shows its amount.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/playback/script_driver.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "game/screens/coin/check_coin.h"
#include "game/screens/common/counters.h"
#include "game/screens/common/ui_common.h"
#include "tests/game/core/game_fixture.h"

namespace {

using game::UI_Common;

// Runs the started game tick by tick and reads the overlay's nodes in between, with expected times
// worked out as seconds times 60 ticks. SetUp has to start the game first, because the tap driver
// is built on the engine's scene and then runs as a system inside its ticks. The tests call the
// Show methods directly and answer either with Tap, which plays a tap through the scene, or with
// ClickYes and ClickNo, which take no ticks. Find, Text and Active take paths below the overlay's
// own node.
class CommonOverlay : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartGame();
    ASSERT_NE(UI_Common::Inst, nullptr);
    driver_ = std::make_unique<engine::input::ScriptDriver>(engine_->scene());
    engine_->AddSystem(engine::Phase::EndOfFrame, driver_.get());
  }
  void TearDown() override {
    // The engine was given a plain pointer to the driver, so the driver is taken out while both
    // still exist. The check covers a SetUp that stopped before there was an engine.
    if (engine_) engine_->RemoveSystem(driver_.get());
    GameFixture::TearDown();
  }

  UI_Common& overlay() { return *UI_Common::Inst; }
  // A missing node records a failure and yields the overlay's root, so the caller gets a valid
  // reference instead of a null one.
  engine::Node& Find(const std::string& path) {
    engine::Node* n = overlay().node().Find(path);
    EXPECT_NE(n, nullptr) << path;
    return n ? *n : overlay().node();
  }
  std::string Text(const std::string& path) { return Find(path).GetComponent<engine::ui::Label>()->text(); }
  bool Active(const std::string& path) { return Find(path).active_self(); }
  // Taps the node at `path` under the overlay and plays the tap out.
  void Tap(const std::string& path) {
    // The driver wants the path from the top of the scene, while Find starts at the overlay, hence
    // the prefix.
    driver_->Tap("Game/UIRoot/Common/" + path);
    while (!driver_->done()) engine_->Tick();
    // The driver works in the EndOfFrame phase, so one more tick lets the rest of the frame react
    // to the tap's last step. A tap therefore uses up ticks of its own, which matters next to tick
    // counts in a test.
    engine_->Tick();
    EXPECT_EQ(driver_->failures(), 0);
  }
  // Expected captions come from the string table by id, so the tests do not depend on the wording.
  std::string Sid(std::uint32_t id) { return game::DataTableManager::GetTableString(static_cast<std::uint16_t>(id)); }

  std::unique_ptr<engine::input::ScriptDriver> driver_;
};

// One frame of the payout hint as the player sees it.
struct HintFrame {
  bool active;
  float scale;
  std::string count;
};

TEST_F(CommonOverlay, PayoutHintPopsInCountsAfterHalfASecondPausesAndShrinksAway) {
  overlay().ShowPriceHint("4 x 2 = ", 1000);
  EXPECT_TRUE(Active("PriceHint"));
  EXPECT_EQ(Text("PriceHint/Pivot/Label"), Sid(game::str::kHitCaption));
  EXPECT_EQ(Text("PriceHint/Pivot/Counter"), "4 x 2 = ");
  EXPECT_EQ(Text("PriceHint/Pivot/Counter2"), "0");
  engine::Node& pivot = Find("PriceHint/Pivot");
  EXPECT_LT(pivot.local_scale().x, 0.5F) << "the pop-in starts small";

  std::vector<HintFrame> frames;  // frames[k]: after tick k + 1
  // 240 ticks are 4 s. Wait, pause and shrinking take 30 + 60 + 15 = 105 of them, which leaves 135
  // ticks, or 2.25 s, for the count itself.
  for (int tick = 0; tick < 240; ++tick) {
    engine_->Tick();
    frames.push_back({Active("PriceHint"), pivot.local_scale().x, Text("PriceHint/Pivot/Counter2")});
  }
  // Gives the 1-based tick of the first matching frame, or -1 when there is none, so a stage that
  // never happens fails the timing checks below.
  auto first = [&](auto pred) {
    for (std::size_t k = 0; k < frames.size(); ++k)
      if (pred(frames[k])) return static_cast<int>(k) + 1;
    return -1;
  };
  const int popped = first([](const HintFrame& f) { return f.scale >= 0.999F; });
  const int counting = first([](const HintFrame& f) { return f.count != "0"; });
  const int counted = first([](const HintFrame& f) { return f.count == "1000"; });
  // The scale is also below full size during the pop-in. Asking for the final count as well leaves
  // only the shrinking at the end.
  const int shrinking = first([&](const HintFrame& f) { return counted > 0 && f.scale < 0.999F && f.count == "1000"; });
  const int closed = first([](const HintFrame& f) { return !f.active; });
  // The count's length is read from the scene's component, so retiming it there does not break the
  // test. With 1 s, the count would end near tick 90, shrinking start near 150 and the hint close
  // near 165.
  const float counter_seconds = Find("PriceHint/Pivot/Counter2").GetComponent<game::TweenCount>()->duration;

  EXPECT_NEAR(popped, 0.25 * 60, 2) << "pop-in of 0.25 s (scene data)";
  EXPECT_NEAR(counting, 0.5 * 60, 2) << "the count waits 0.5 s";
  EXPECT_NEAR(counted, (0.5 + counter_seconds) * 60, 2);
  EXPECT_NEAR(shrinking - counted, 60, 2) << "one second at full size with the payout shown";
  EXPECT_NEAR(closed - shrinking, 0.25 * 60, 2) << "the pop-in played backwards";
  // Guards the two loops below, which use this tick as a bound: -1 turned into an unsigned index
  // would skip the second one.
  ASSERT_GT(closed, 0);
  // Closing at tick 165 means frames[164] is the first inactive one, so this loop covers indexes 0
  // to 163 and the next starts at 165.
  for (int k = 0; k < closed - 1; ++k) ASSERT_TRUE(frames[k].active) << "closed early at tick " << k + 1;
  for (std::size_t k = closed; k < frames.size(); ++k) ASSERT_FALSE(frames[k].active) << "came back at " << k + 1;
  EXPECT_EQ(frames.back().count, "1000");
}

TEST_F(CommonOverlay, APayoutHintShownDuringTheLastOnesPauseIsNotClosedByIt) {
  overlay().ShowPriceHint("2 x 1 = ", 2);
  // Tick 110 lies in the pause as long as the scene's count lasts more than 20 and less than 80
  // ticks after its 30-tick wait.
  engine_->RunTicks(110);  // counted; in the one-second pause
  ASSERT_TRUE(Active("PriceHint"));
  ASSERT_EQ(Text("PriceHint/Pivot/Counter2"), "2");

  overlay().ShowPriceHint("10 x 3 = ", 30);
  engine::Node& pivot = Find("PriceHint/Pivot");
  EXPECT_LT(pivot.local_scale().x, 0.5F) << "it pops in again from small";
  // At most 60 ticks of the first hint's pause were left, so its close would have started by now.
  engine_->RunTicks(60);
  EXPECT_TRUE(Active("PriceHint")) << "the earlier hint's close must not end this one";
  engine_->RunTicks(60);
  EXPECT_EQ(Text("PriceHint/Pivot/Counter2"), "30");
  engine_->RunTicks(100);
  EXPECT_FALSE(Active("PriceHint")) << "and it still closes itself";
}

TEST_F(CommonOverlay, BigHintCountsHalfASecondUpToTenAndTwoSecondsAbove) {
  struct Case {
    int to;
    float seconds;
  };
  // 10 and 11 sit on the two sides of the limit. 2147483647 has no exact float value, so a counter
  // that ended on a rounded float would never show the expected text.
  for (const Case c : {Case{10, 0.5F}, Case{11, 2.0F}, Case{1, 0.5F}, Case{800, 2.0F}, Case{2147483647, 2.0F}}) {
    SCOPED_TRACE(c.to);
    overlay().ShowBigPriceHint("x", c.to);
    auto* counter = Find("BigPrice/Pivot/Counter2").GetComponent<game::TweenCount>();
    EXPECT_FLOAT_EQ(counter->duration, c.seconds);
    int ticks = 0;
    // The cap turns a count that never arrives into a failed timing check instead of an endless
    // loop.
    while (Text("BigPrice/Pivot/Counter2") != std::to_string(c.to) && ticks < 400) {
      engine_->Tick();
      ++ticks;
    }
    // The delay comes from the component; on top of it, 10 needs 30 ticks and 11 needs 120.
    EXPECT_NEAR(ticks, (counter->delay + c.seconds) * 60, 2);
    EXPECT_EQ(Text("BigPrice/Pivot/Label"), Sid(game::str::kBigWinCaption));
    overlay().CloseBigPriceHint();
  }
}

TEST_F(CommonOverlay, BigHintIgnoresTapsWhileCountingAndClosesOnTheFirstTapAfter) {
  overlay().ShowBigPriceHint("10 x 8 = ", 80);
  EXPECT_EQ(Text("BigPrice/Pivot/Counter"), "10 x 8 = ");
  // 80 is above ten, so it counts for 120 ticks after the delay and is still running here.
  engine_->RunTicks(40);
  ASSERT_NE(Text("BigPrice/Pivot/Counter2"), "80") << "still counting";
  Tap("BigPrice/Pivot/Back");
  EXPECT_TRUE(Active("BigPrice")) << "a tap while counting does not close it";
  engine_->RunTicks(150);
  ASSERT_EQ(Text("BigPrice/Pivot/Counter2"), "80");
  EXPECT_TRUE(Active("BigPrice")) << "it waits for a tap";
  Tap("BigPrice/Pivot/Back");
  EXPECT_FALSE(Active("BigPrice"));

  // The close armed by that count is spent: the next hint counts undisturbed.
  overlay().ShowBigPriceHint("10 x 8 = ", 80);
  engine_->RunTicks(20);
  Tap("BigPrice/Pivot/Back");
  EXPECT_TRUE(Active("BigPrice"));
}

TEST_F(CommonOverlay, BigHintShownAgainBeforeItsTapIsNotClosedByTheEarlierCountsTap) {
  overlay().ShowBigPriceHint("10 x 1 = ", 10);
  engine_->RunTicks(80);  // counted, waiting for a tap that never came
  // The first count, to 10, has finished and its close is waiting for a tap. Showing 90 must drop
  // that, because the new count runs for two seconds and the tap 20 ticks in would otherwise close
  // it.
  overlay().ShowBigPriceHint("10 x 9 = ", 90);
  engine_->RunTicks(20);
  Tap("BigPrice/Pivot/Back");
  EXPECT_TRUE(Active("BigPrice")) << "the new count is running";
}

TEST_F(CommonOverlay, ConfirmWindowClosesAfterYesButBeforeNo) {
  std::vector<std::string> log;
  auto record = [&](const char* what) {
    // Each callback logs whether the window is still active at the moment it runs, which is how
    // the order of closing and calling becomes visible. The text pointer is captured by value
    // because it is a parameter of the outer lambda and is gone when the callback runs.
    return [&, what] { log.push_back(std::string(what) + (Active("ConfirmWindow") ? " open" : " closed")); };
  };
  overlay().ShowConfirmWindow("Cash out?", record("yes"), record("no"));
  EXPECT_TRUE(Active("ConfirmWindow"));
  EXPECT_EQ(Text("ConfirmWindow/Pivot/Label"), "Cash out?");
  EXPECT_EQ(Text("ConfirmWindow/Pivot/Yes/Label"), Sid(game::str::kYes));
  EXPECT_EQ(Text("ConfirmWindow/Pivot/No/Label"), Sid(game::str::kNo));
  Tap("ConfirmWindow/Pivot/Yes");
  EXPECT_FALSE(Active("ConfirmWindow"));
  EXPECT_FALSE(overlay().OnconfirmYes);
  EXPECT_TRUE(overlay().OnconfirmNo) << "Yes clears only its own callback";

  overlay().ShowConfirmWindow("Again?", record("yes"), record("no"));
  Tap("ConfirmWindow/Pivot/No");
  EXPECT_FALSE(Active("ConfirmWindow"));
  EXPECT_EQ(log, (std::vector<std::string>{"yes open", "no closed"}));

  // No callbacks: the window only closes.
  overlay().ShowConfirmWindow("Nothing?", nullptr, nullptr);
  overlay().ClickYes();
  EXPECT_FALSE(Active("ConfirmWindow"));
  overlay().ShowConfirmWindow("Nothing?", nullptr, nullptr);
  overlay().ClickNo();
  EXPECT_FALSE(Active("ConfirmWindow"));
  // Still two entries: the Yes callback of "Again?" was never answered, and passing nullptr has to
  // replace it rather than leave it to run here.
  EXPECT_EQ(log.size(), 2U);
}

TEST_F(CommonOverlay, AnAnswerThatAsksAgainClosesTheNewWindowOnYesAndKeepsItOnNo) {
  int second_yes = 0;
  int second_no = 0;
  auto ask_again = [&] {
    overlay().ShowConfirmWindow("Sure?", [&] { ++second_yes; }, [&] { ++second_no; });
  };
  overlay().ShowConfirmWindow("First?", ask_again, nullptr);
  // ClickYes runs ask_again, which opens "Sure?", and only then closes the window, so the second
  // question disappears unanswered.
  overlay().ClickYes();
  EXPECT_FALSE(Active("ConfirmWindow")) << "closed after the callback, the new question with it";
  EXPECT_EQ(second_yes, 0);

  overlay().ShowConfirmWindow("First?", nullptr, ask_again);
  overlay().ClickNo();
  EXPECT_TRUE(Active("ConfirmWindow")) << "closed before the callback: the new question stays";
  EXPECT_EQ(Text("ConfirmWindow/Pivot/Label"), "Sure?");
  overlay().ClickNo();
  // If ClickNo cleared its callback after running it, it would wipe the one ask_again had just
  // set, and this count would stay 0.
  EXPECT_EQ(second_no, 1) << "the new question keeps its own answers";
  EXPECT_FALSE(Active("ConfirmWindow"));
}

TEST_F(CommonOverlay, GotItemPopupShowsThePlainAmountAndClosesOnATap) {
  overlay().ShowGetItemHint(Sid(game::str::kBonusTargetPrize), "icon_16", 1500);
  EXPECT_TRUE(Active("GetItemHint"));
  EXPECT_EQ(Text("GetItemHint/Pivot/Counter"), "x1500");
  EXPECT_EQ(Text("GetItemHint/Pivot/Label"), Sid(game::str::kBonusTargetPrize));
  EXPECT_EQ(Find("GetItemHint/Pivot/Pic").GetComponent<engine::ui::Sprite>()->spriteName, "icon_16");
  engine_->RunTicks(30);
  Tap("GetItemHint/Pivot/Back");
  EXPECT_FALSE(Active("GetItemHint"));
}

TEST_F(CommonOverlay, FloatHintShowsItsTextAndReplaysItsTweens) {
  overlay().ShowFloatHint("Not enough coins");
  EXPECT_TRUE(Active("FloatHint"));
  EXPECT_EQ(Text("FloatHint/Pivot/Label"), "Not enough coins");
  engine_->RunTicks(40);
  engine::Node& pivot = Find("FloatHint/Pivot");
  const float risen = pivot.local_position().y;
  EXPECT_GT(risen, 50);
  // The cast picks the overload that takes a string id instead of a text.
  overlay().ShowFloatHint(static_cast<std::uint16_t>(game::str::kYes));
  EXPECT_EQ(Text("FloatHint/Pivot/Label"), Sid(game::str::kYes));
  // No tick has run since the call, so ShowFloatHint itself must put the pivot back to its start.
  EXPECT_LT(pivot.local_position().y, 1) << "a new hint starts its rise again";
}

// A hint over an open window rises in the band below it: at no moment of
// its rise does its plate reach the window (its title, its question, its
// figure). With no window open it rises where it always did.
TEST_F(CommonOverlay, AFloatingHintNeverCoversAnOpenWindow) {
  struct Case {
    const char* window;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"ConfirmWindow", [this] { overlay().ShowConfirmWindow("Cash out?", nullptr, nullptr); }},
      {"GetItemHint", [this] { overlay().ShowGetItemHint("", "ticket", 5); }},
      {"PriceHint", [this] { overlay().ShowPriceHint("2 x 3 = ", 6); }},
      {"BigPrice", [this] { overlay().ShowBigPriceHint("10 x 5 = ", 50); }},
      {"CheckCoin", [] { game::CheckCoin::Inst->Show(); }},
  };
  // Gives the bottom and top edge of a sprite in design units: height 80 at scale 0.5 and centre
  // 100 gives 80 and 120. The absolute value keeps bottom below top for a mirrored sprite.
  const auto plate = [this](const std::string& path) {
    const auto* sprite = Find(path).GetComponent<engine::ui::Sprite>();
    const float half = sprite->height * 0.5F * std::fabs(sprite->DesignScale().y);
    const float y = sprite->DesignCenter().y;
    return std::pair<float, float>{y - half, y + half};  // bottom, top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    c.open();
    engine_->Tick();
    ASSERT_TRUE(Active(c.window));
    const float window_bottom = plate(std::string(c.window) + "/Pivot/Back").first;
    overlay().ShowFloatHint("+30 coins!");
    float highest = -1e9F;
    // The plate is measured before the tick, so the hint's very first position counts too: with a
    // window already open it must start in the right place.
    for (int tick = 0; tick < 100 && Active("FloatHint"); ++tick) {
      highest = std::max(highest, plate("FloatHint/Pivot/Back").second);
      engine_->Tick();
    }
    EXPECT_LT(highest, window_bottom);
    // Both are switched off so that the next hint starts its rise with no window open.
    Find(c.window).SetActive(false);
    Find("FloatHint").SetActive(false);

    // The other way round: the window opens while a hint is on its way up
    // (a win counted while a refusal still rises). The hint goes below it
    // from the next frame, and stays there when the window goes.
    overlay().ShowFloatHint("Bet limit reached");
    engine_->RunTicks(20);
    c.open();
    // Here the hint is already rising when the window opens, so it gets this one tick to move
    // before measuring starts.
    engine_->Tick();
    highest = -1e9F;
    for (int tick = 0; tick < 30; ++tick) {
      highest = std::max(highest, plate("FloatHint/Pivot/Back").second);
      engine_->Tick();
    }
    EXPECT_LT(highest, window_bottom) << "a window opened over a rising hint";
    // The rise moves the Pivot below this node, so the node's own y shows only where the hint was
    // placed and can be compared exactly while the rise goes on.
    const float placed = Find("FloatHint").local_position().y;
    Find(c.window).SetActive(false);
    engine_->Tick();
    EXPECT_EQ(Find("FloatHint").local_position().y, placed) << "no jump back up";
    Find("FloatHint").SetActive(false);
  }
  overlay().ShowFloatHint("alone");
  // The last window left the hint's node in its lowered place, so showing a hint with no window
  // open has to restore 120.
  EXPECT_FLOAT_EQ(Find("FloatHint").local_position().y, 120) << "no window: the scene's own place";
}

}  // namespace
