// Whole bets through the buttons, the plunger and the real physics, on every
// stage: the ball is launched, ends the bet in a lamp target (paid or counted
// as a miss), and rolls back to rest on the shoot point for the next launch.
// And a survey of every board: a ball let go anywhere over the pins comes back
// to the shoot point, so no board has a place where a ball can stay.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/playback/script_driver.h"
#include "engine/random/random.h"
#include "engine/ui/ui_units.h"
#include "game/core/machine/light_manager.h"
#include "tests/game/machine/machine_fixture.h"
#include "tests/support/test_support.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kTicksPerSecond = 60;
constexpr float kFullPullPixels = 0.2F * engine::ui::kPixelsPerUnit;

struct SeedScope {
  explicit SeedScope(std::uint64_t seed) { engine::random::SetSeed(seed); }
  ~SeedScope() { engine::random::ClearSeed(); }
};

int Outcomes(const game::PlayerSaveData& s) {
  return s.Record_P0 + s.Record_P2 + s.Record_P4 + s.Record_P6 + s.Record_P8 + s.Record_P10;
}

class MachineEndToEnd : public machine_test::MachineFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    MachineFixture::SetUp();
    if (HasFatalFailure()) return;
    driver_ = std::make_unique<engine::input::ScriptDriver>(scene());
    engine_->AddSystem(engine::Phase::EndOfFrame, driver_.get());
  }
  void TearDown() override {
    if (driver_) engine_->RemoveSystem(driver_.get());
    driver_.reset();
    MachineFixture::TearDown();
  }

  // Plays the queued script to its end (bounded).
  void Play(int limit = 600) {
    for (int i = 0; i < limit && !driver_->done(); ++i) Ticks(1);
    ASSERT_TRUE(driver_->done()) << "the script did not finish";
    ASSERT_EQ(driver_->failures(), 0);
  }

  // Pulls the plunger `fraction` of the way and lets go.
  void Pull(float fraction) {
    const Vec2 from = engine::ui::WorldToScreen(main()._joyStick->_button->world_position());
    driver_->Drag(0, from, {from.x, from.y + kFullPullPixels * fraction}, 12).Wait(2);
  }

  // Ticks until `done` (checked after each tick) or `seconds` of game time.
  template <class F>
  int TicksUntil(F done, int seconds) {
    for (int t = 1; t <= seconds * kTicksPerSecond; ++t) {
      Ticks(1);
      if (done()) return t;
    }
    return -1;
  }

  // The payout and prize popups cover the buttons until they are tapped away.
  void DismissPopups() {
    if (ActiveAt("Game/UIRoot/Common/BigPrice")) {
      driver_->WaitSeconds(3).Tap("Game/UIRoot/Common/BigPrice/Pivot/Back").Wait(2);
      Play();
      ASSERT_FALSE(ActiveAt("Game/UIRoot/Common/BigPrice"));
    }
    if (ActiveAt("Game/UIRoot/Common/GetItemHint")) {
      driver_->Tap("Game/UIRoot/Common/GetItemHint/Pivot/Back").Wait(2);
      Play();
      ASSERT_FALSE(ActiveAt("Game/UIRoot/Common/GetItemHint"));
    }
  }

  bool BallAtRest() { return main()._ballRig->velocity().Length() < 0.005F; }

  std::unique_ptr<engine::input::ScriptDriver> driver_;
  testing_support::LogCapture quiet_;
};

TEST_P(MachineEndToEnd, ALaunchedBallEndsTheBetInATargetAndComesBackToTheShootPoint) {
  const int stage = GetParam();
  SeedScope seed(100 + static_cast<std::uint64_t>(stage));
  UseStage(stage);
  save().Money = 100;
  save().FirstPlay = false;
  ASSERT_LT(BallToShootDistance(), game::UI_Main::kLaunchTolerance) << "the ball starts on the shoot point";

  driver_->Tap("Start/Start").Wait(3);
  Play();
  ASSERT_TRUE(main().IsGameStart);
  for (int bet = 0; bet < 4; ++bet) {
    SCOPED_TRACE(fmt::format("stage {}, bet {}", stage, bet + 1));
    const game::PlayerSaveData before = save();
    const int balance = main().curPoint;
    ASSERT_GE(balance, 2);
    driver_->Tap("GamePanel/InsertPoint").Tap("GamePanel/InsertPoint").Wait(5 + 7 * bet).Tap("GamePanel/Stop").Wait(2);
    Play();
    ASSERT_EQ(main().passPoint, 2);
    ASSERT_TRUE(main().StopAlready);
    ASSERT_FALSE(main()._ballWall->active_self()) << "Stop opened the barrier";
    const int rate = main().lightManager->GetRate();

    // Pull until the ball leaves the lane (a weak pull drops it back; the machine allows another).
    int pulls = 0;
    while (main().passPoint > 0 && pulls < 4) {
      ++pulls;
      Pull(1.0F);
      Play();
      const int ended = TicksUntil([&] { return main().passPoint == 0 || (BallAtRest() && BallToShootDistance() < 0.04F); },
                                   30);
      ASSERT_GT(ended, 0) << "the ball neither ended the bet nor came back within 30 s";
    }
    ASSERT_EQ(main().passPoint, 0) << "four full pulls and the bet did not end";

    // Exactly one outcome: paid at the multiplier shown, or a miss.
    EXPECT_EQ(Outcomes(save()), Outcomes(before) + 1);
    const bool hit = save().Record_P0 == before.Record_P0;
    EXPECT_EQ(main().curPoint, hit ? balance - 2 + 2 * rate : balance - 2);
    EXPECT_TRUE(main()._ballWall->active_self()) << "the barrier closes after the bet";

    // Back to rest on the shoot point, ready for the next launch.
    const int rest = TicksUntil([&] { return BallAtRest() && BallToShootDistance() < 0.04F; }, 30);
    ASSERT_GT(rest, 0) << fmt::format("the ball did not come back to rest on the shoot point; it is at board ({:.0f}, {:.0f})",
                                      main()._ball->local_position().x, main()._ball->local_position().y);
    EXPECT_LT(BallToShootDistance(), game::UI_Main::kLaunchTolerance);
    DismissPopups();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStage, MachineEndToEnd, ::testing::Range(1, 9),
                         [](const auto& info) { return "Stage" + std::to_string(info.param); });

// A ball let go at rest anywhere over the pins must come back to the shoot
// point. Among the pins a bet is in play, so the barrier is open (a ball that
// drops back into the lane from the top falls through to the shoot point);
// below the pins, over the lamp row, it is let go with the barrier closed, as
// it is once the ball has ended its bet: the ball rolls back in under it.
class BoardSurvey : public machine_test::MachineFixture, public ::testing::WithParamInterface<int> {
 protected:
  struct Drop {
    Vec2 at;
    bool barrier_closed;
  };
  // Clear of the frame's two top arcs (radius 200 about (+-340, 360)) by more than the ball.
  static bool InsideTheFrame(Vec2 p) {
    if (p.y <= 360 || std::fabs(p.x) <= 340) return true;
    return std::hypot(std::fabs(p.x) - 340, p.y - 360) < 200 - 20;
  }
  testing_support::LogCapture quiet_;
};

TEST_P(BoardSurvey, ABallLetGoAnywhereComesBackToTheShootPoint) {
  const int stage = GetParam();
  SeedScope seed(7 + static_cast<std::uint64_t>(stage));
  UseStage(stage);
  // A grid over the whole field, closer columns beside the walls, the top of
  // the lane's wall, and a close row over the lamp dividers with one drop dead
  // above each: pockets form next to walls and on posts.
  std::vector<Drop> drops;
  const auto f = [](int v) { return static_cast<float>(v); };
  for (int y = -100; y <= 480; y += 58)
    for (int x = -440; x <= 500; x += 47) drops.push_back({{f(x), f(y)}, false});
  for (int y = -130; y <= 480; y += 20)
    for (int x : {-466, -458, -448, 500, 512, 524}) drops.push_back({{f(x), f(y)}, false});
  drops.push_back({{-478, 380}, false});
  for (int x = -466; x <= 526; x += 12) drops.push_back({{f(x), -150}, true});
  for (int i = 1; i < 10; ++i) drops.push_back({{-478.0F + 101.8F * f(i), -150}, true});
  std::erase_if(drops, [](const Drop& d) { return !InsideTheFrame(d.at); });

  std::vector<std::string> stuck;
  for (const Drop& d : drops) {
    main()._ballWall->SetActive(d.barrier_closed);
    main()._ball->set_local_position({d.at.x, d.at.y, 0});
    main()._ballRig->set_velocity({0, 0});
    bool home = false;
    for (int t = 0; t < 40 * kTicksPerSecond && !home; ++t) {
      Ticks(1);
      home = t > 10 && main()._ballRig->velocity().Length() < 0.005F && BallToShootDistance() < 0.04F;
    }
    if (!home) {
      const Vec3 at = main()._ball->local_position();
      stuck.push_back(fmt::format("from ({}, {}) it stays at ({:.0f}, {:.0f}), speed {:.3f}", d.at.x, d.at.y, at.x,
                                  at.y, main()._ballRig->velocity().Length()));
    }
  }
  EXPECT_TRUE(stuck.empty()) << "stage " << stage << ": " << stuck.size() << " of " << drops.size() << " drops:\n"
                             << fmt::format("{}", fmt::join(stuck, "\n"));
}

INSTANTIATE_TEST_SUITE_P(EveryStage, BoardSurvey, ::testing::Range(1, 9),
                         [](const auto& info) { return "Stage" + std::to_string(info.param); });

}  // namespace
