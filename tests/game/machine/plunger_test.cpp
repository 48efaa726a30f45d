// The plunger and the insert button's hold on the real main scene, driven by
// finger events as a device would send them: the pull's cap, the knob's one
// axis and one finger, the rod's length, the release, and the hold's repeats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/ui_units.h"
#include "game/core/machine/my_joy_stick.h"
#include "game/data/data_table_manager.h"
#include "tests/game/machine/machine_fixture.h"
#include "tests/support/test_support.h"

namespace {

using engine::InputEvent;
using engine::InputEventKind;
using engine::Vec2;
using engine::Vec3;

class Plunger : public machine_test::MachineFixture {
 protected:
  void SetUp() override {
    MachineFixture::SetUp();
    if (HasFatalFailure()) return;
    stick_ = main()._joyStick.get();
    ASSERT_NE(stick_, nullptr);
    // Listen to the pull lengths on their way to the main screen.
    auto to_main = stick_->onRelease;
    ASSERT_TRUE(to_main) << "the main screen wires the release at its start";
    stick_->onRelease = [this, to_main](float len) {
      lengths_.push_back(len);
      to_main(len);
    };
  }

  game::MyJoyStick& stick() { return *stick_; }
  engine::Node& knob() { return *stick_->_button; }
  engine::Node& back() { return *stick_->_back; }
  engine::Node& rod() { return *stick_->_line; }

  static Vec2 Screen(Vec3 world) { return engine::ui::WorldToScreen(world); }
  // A screen point `dx`, `dy` world units from `world` (y up).
  static Vec2 Away(Vec3 world, float dx, float dy) {
    return Screen({world.x + dx, world.y + dy, 0});
  }

  void Finger(InputEventKind kind, int finger, Vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.finger = finger;
    e.position = at;
    engine::Input::Queue(e);
    Ticks(1);
  }
  void Down(int finger, Vec2 at) { Finger(InputEventKind::FingerDown, finger, at); }
  void Move(int finger, Vec2 at) { Finger(InputEventKind::FingerMove, finger, at); }
  void Up(int finger, Vec2 at) { Finger(InputEventKind::FingerUp, finger, at); }

  float KnobFromBase() { return (knob().world_position() - back().world_position()).Length(); }

  game::MyJoyStick* stick_ = nullptr;
  std::vector<float> lengths_;
  testing_support::LogCapture quiet_;
};

TEST_F(Plunger, TheKnobFollowsThePullUpToTheCapAlongItsOwnAxisOnly) {
  struct Case {
    float dx, dy;     // finger offset from where it pressed, world units
    float expected;  // knob to base
  };
  const Case cases[] = {
      {0, -0.5F, 0.2F}, {0, -0.1F, 0.1F}, {0, -0.2F, 0.2F}, {0, -0.05F, 0.05F},
      {0.1F, 0, 0.0F},  // sideways: the knob keeps to its vertical axis
      {0.3F, -0.4F, 0.16F},  // 0.5 away, capped at 0.2, of which the vertical share (0.8) stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pull " + std::to_string(c.dx) + ", " + std::to_string(c.dy));
    const Vec3 rest = knob().world_position();
    Down(0, Screen(rest));
    ASSERT_TRUE(stick().IsPressed) << "the knob's press reaches the plunger";
    EXPECT_NEAR((back().world_position() - rest).Length(), 0, 1e-4F) << "the base goes under the finger";
    Move(0, Away(rest, c.dx, c.dy));
    EXPECT_NEAR(KnobFromBase(), c.expected, 2e-3F);
    EXPECT_NEAR(knob().local_position().x, 0, 1e-4F);
    EXPECT_LE(knob().world_position().y, rest.y + 1e-4F);
    Up(0, Away(rest, c.dx, c.dy));
    EXPECT_FALSE(stick().IsPressed);
    EXPECT_EQ(knob().local_position(), (Vec3{0, 0, 0})) << "the knob springs back";
  }
}

TEST_F(Plunger, TheRodIsEightTimesTheRodToKnobDistanceLongAndZeroAtRest) {
  EXPECT_FLOAT_EQ(rod().local_scale().y, 0);
  EXPECT_FLOAT_EQ(rod().local_scale().x, 0.5F);
  const Vec3 rest = knob().world_position();
  for (float pull : {0.05F, 0.1F, 0.2F}) {
    Down(0, Screen(rest));
    Move(0, Away(rest, 0, -pull));
    const float d = (rod().world_position() - knob().world_position()).Length();
    EXPECT_NEAR(d, pull, 2e-3F);
    EXPECT_FLOAT_EQ(rod().local_scale().y, 8 * d);
    Up(0, Away(rest, 0, -pull));
    EXPECT_FLOAT_EQ(rod().local_scale().y, 0) << "back to rest after the release";
  }
}

TEST_F(Plunger, OnlyTheFingerThatPressedMovesTheKnob) {
  const Vec3 rest = knob().world_position();
  Down(0, Screen(rest));
  Move(0, Away(rest, 0, -0.1F));
  const Vec3 held = knob().world_position();
  // A second finger lands well away from the plunger and sweeps down.
  const Vec2 other{600, 300};
  Down(1, other);
  Move(1, {600, 700});
  Move(1, {200, 1200});
  EXPECT_NEAR((knob().world_position() - held).Length(), 0, 1e-5F);
  EXPECT_EQ(stick().FingerID, 0);
  // The first finger still drags it.
  Move(0, Away(rest, 0, -0.15F));
  EXPECT_NEAR(KnobFromBase(), 0.15F, 2e-3F);
  Up(1, {200, 1200});
  EXPECT_TRUE(stick().IsPressed) << "the other finger's lift is not the knob's release";
  Up(0, Away(rest, 0, -0.15F));
  EXPECT_FALSE(stick().IsPressed);
}

TEST_F(Plunger, TheReleaseReportsThePullFromTheRodAndLaunchesTheRestingBall) {
  OpenRound();
  Bet(1);
  main().ClickStop();
  BallToShootPoint();
  const Vec3 rest = knob().world_position();
  Down(0, Screen(rest));
  Move(0, Away(rest, 0, -0.5F));
  BallToShootPoint();
  const float before_y = main()._ball->world_position().y;
  Up(0, Away(rest, 0, -0.5F));
  ASSERT_EQ(lengths_.size(), 1U);
  EXPECT_NEAR(lengths_[0], 0.2F, 2e-3F) << "taken before the knob springs back";
  // Launched at 30 x 0.2 = 6 units per second, less one tick of gravity.
  EXPECT_GT(main()._ballRig->velocity().y, 5.5F);
  EXPECT_GT(main()._ball->world_position().y, before_y + 0.05F);
  EXPECT_EQ(back().world_position(), (Vec3{0, 0, 0}));

  // A release with no press before it still measures and reports (a rest length of 0).
  stick().ReleaseBt();
  ASSERT_EQ(lengths_.size(), 2U);
  EXPECT_NEAR(lengths_[1], 0, 1e-5F);
  // And a press with no finger down leaves it idle.
  Ticks(1);  // the lifted finger is gone
  stick().ClickBt();
  EXPECT_FALSE(stick().IsPressed);
}

class InsertHold : public machine_test::MachineFixture {
 protected:
  // Holds the insert button for `ticks` ticks and lifts the finger on it.
  void Hold(int ticks) {
    const Vec2 at = engine::ui::WorldToScreen(At("GamePanel/InsertPoint")->world_position());
    InputEvent e;
    e.kind = InputEventKind::FingerDown;
    e.position = at;
    engine::Input::Queue(e);
    Ticks(ticks);
    e.kind = InputEventKind::FingerUp;
    engine::Input::Queue(e);
    Ticks(1);
  }
  testing_support::LogCapture quiet_;
};

TEST_F(InsertHold, HoldingRepeatsAfterTheDelayAndStopsAtABetOf99) {
  struct Case {
    int stage;
    int hold_ticks;
    int min_bet, max_bet;  // the tap on release included
  };
  const Case cases[] = {
      {1, 1, 1, 1},      // a plain tap
      {1, 36, 1, 1},     // 0.6 s: nothing beyond the tap
      {1, 60, 5, 6},     // 1 s: about five repeats
      {1, 900, 100, 100},  // the hold stops at 99, the tap on release makes 100 (the cap allows it)
      {6, 900, 100, 100},  // a cap of 198 does not lengthen the hold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage) + ", held " + std::to_string(c.hold_ticks) + " ticks");
    Restart();
    UseStage(c.stage);
    OpenRound();
    main().curPoint = 1000;
    Hold(c.hold_ticks);
    EXPECT_GE(main().passPoint, c.min_bet);
    EXPECT_LE(main().passPoint, c.max_bet);
    EXPECT_FALSE(At("GamePanel/InsertPoint")->GetComponent<game::InsertPress>()->IsPress);
  }
}

TEST_F(InsertHold, TheHoldEndsItselfAt99AndTapsGoOnToTheCap) {
  UseStage(6);
  OpenRound();
  main().curPoint = 1000;
  auto* press = At("GamePanel/InsertPoint")->GetComponent<game::InsertPress>();
  const Vec2 at = engine::ui::WorldToScreen(At("GamePanel/InsertPoint")->world_position());
  InputEvent e;
  e.position = at;
  e.kind = InputEventKind::FingerDown;
  engine::Input::Queue(e);
  Ticks(900);
  EXPECT_EQ(main().passPoint, 99) << "still held, the repeats have stopped";
  EXPECT_FALSE(press->IsPress);
  e.kind = InputEventKind::FingerUp;
  engine::Input::Queue(e);
  Ticks(1);
  EXPECT_EQ(main().passPoint, 100);
  Bet(99);
  EXPECT_EQ(main().passPoint, 199) << "taps reach the cap of 198 plus one";
}

TEST_F(InsertHold, RefusedRepeatsShowTheirHintAndTheHoldGoesOn) {
  OpenRound();
  main().curPoint = 3;
  auto* press = At("GamePanel/InsertPoint")->GetComponent<game::InsertPress>();
  const Vec2 at = engine::ui::WorldToScreen(At("GamePanel/InsertPoint")->world_position());
  InputEvent e;
  e.position = at;
  e.kind = InputEventKind::FingerDown;
  engine::Input::Queue(e);
  Ticks(120);
  EXPECT_EQ(main().passPoint, 3);
  EXPECT_EQ(main().curPoint, 0);
  EXPECT_TRUE(press->IsPress);
  EXPECT_EQ(Hint(), game::DataTableManager::GetTableString(10100));
  e.kind = InputEventKind::FingerUp;
  engine::Input::Queue(e);
  Ticks(1);
  EXPECT_FALSE(press->IsPress);
}

}  // namespace

// The resting ball sleeps on the shoot point (the physics then skips it), and
// the round's own steps wake it: Stop's nudge, and the launch of a pull.
TEST_F(Plunger, TheBallSleepsOnTheShootPointAndStopAndTheLaunchWakeIt) {
  engine::physics::Rigidbody& ball = *main()._ballRig;
  for (int t = 0; t < 240 && ball.IsAwake(); ++t) Ticks(1);
  ASSERT_FALSE(ball.IsAwake()) << "the ball never fell asleep at the start";
  EXPECT_LT(BallToShootDistance(), game::UI_Main::kLaunchTolerance);

  OpenRound();
  Bet(1);
  ASSERT_FALSE(ball.IsAwake()) << "betting alone does not touch the ball";
  main().ClickStop();
  Ticks(1);
  EXPECT_TRUE(ball.IsAwake()) << "Stop's nudge wakes the ball";
  EXPECT_LT(BallToShootDistance(), game::UI_Main::kLaunchTolerance) << "and it stays on the shoot point";

  for (int t = 0; t < 240 && ball.IsAwake(); ++t) Ticks(1);
  ASSERT_FALSE(ball.IsAwake()) << "asleep again before the pull";
  main().OnClawRelease(0.2F);
  Ticks(1);
  EXPECT_TRUE(ball.IsAwake());
  EXPECT_GT(ball.velocity().y, 5.5F) << "a sleeping ball launches like an awake one";
}
