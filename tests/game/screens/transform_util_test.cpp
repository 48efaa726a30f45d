// The node helpers every screen uses: tween replays, the press pulse, hiding
// children, positions.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/tween/tween_runner.h"
#include "engine/tween/tweens.h"
#include "game/screens/common/ui_common.h"
#include "game/screens/framework/transform_util.h"
#include "game/services/common_function.h"

namespace {

using engine::tween::Tween;
using engine::tween::TweenAlpha;
using engine::tween::TweenPosition;
using engine::tween::TweenScale;
using game::TransformUtil;

// Each test gets its own engine whose tween system is the runner added in the constructor, so a
// tween moves on only when the test ticks. The tests count ticks as time: the expected positions
// below work out at 60 ticks to the second.
class TransformUtilTest : public ::testing::Test {
 protected:
  TransformUtilTest() { engine.OwnSystem(engine::Phase::Tweens, std::make_unique<engine::tween::TweenRunner>()); }

  // A node with two stopped tweens: the first ran forward to its end; the
  // second last ran in reverse (so "its beginning" in that direction is the
  // end) and is then parked half way, to tell a replay from a leftover.
  engine::Node& TwoTweens() {
    engine::Node& n = engine.scene().CreateNode("Item");
    auto& move = n.AddComponent<TweenPosition>();
    move.to = {0, 100, 0};
    move.duration = 0.5F;
    auto& fade = n.AddComponent<TweenAlpha>();
    fade.from = 1;
    fade.to = 0;
    fade.duration = 0.5F;
    move.PlayForward();
    // PlayReverse runs the factor down towards 0, so it is first put at 1 to give the reverse run
    // its full length.
    fade.set_tweenFactor(1);
    fade.PlayReverse();
    // Half a second is 30 ticks, so 40 leave 10 to spare. Parking the fade any earlier would let
    // its own run overwrite the 0.6.
    engine.RunTicks(40);  // both have ended
    fade.set_tweenFactor(0.6F);
    EXPECT_FALSE(move.enabled());
    EXPECT_FALSE(fade.enabled());
    return n;
  }

  engine::Engine engine;
};

TEST_F(TransformUtilTest, PlayerTweenerPlaysOnlyTheFirstTweenAndPlayerAllTweenerEveryOneFromItsBeginning) {
  struct Case {
    const char* name;
    void (*play)(engine::Node*);
    bool second_plays;
  };
  // PlayerTweener is also called with a callback in the next test, so a captureless lambda wraps
  // the one-argument call to fit the plain function pointer.
  const Case cases[] = {
      {"PlayerTweener", [](engine::Node* t) { TransformUtil::PlayerTweener(t); }, false},
      {"PlayerAllTweener", &TransformUtil::PlayerAllTweener, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Node& n = TwoTweens();
    auto* move = n.GetComponent<TweenPosition>();
    auto* fade = n.GetComponent<TweenAlpha>();
    c.play(&n);
    EXPECT_TRUE(move->enabled());
    EXPECT_FLOAT_EQ(move->tweenFactor(), 0);
    // The first run left y at 100 and no tick has passed since the replay, so a 0 here can only
    // come from the play call itself writing the start position.
    EXPECT_FLOAT_EQ(n.local_position().y, 0) << "sampled at its start at once";
    EXPECT_EQ(fade->enabled(), c.second_plays);
    if (c.second_plays) {
      // Last played in reverse: its beginning is still factor 0, forward.
      EXPECT_FLOAT_EQ(fade->tweenFactor(), 0);
      EXPECT_EQ(fade->direction(), Tween::Direction::Forward);
    } else {
      EXPECT_FLOAT_EQ(fade->tweenFactor(), 0.6F) << "the second tween is left alone";
    }
    engine.RunTicks(15);  // a quarter second: half way
    // 15 of 30 ticks give half of 100, that is 50. One tick moves y by about 3.3, so the tolerance
    // of 4 allows for being one tick off.
    EXPECT_NEAR(n.local_position().y, 50, 4);
    engine.scene().Destroy(n);
    engine.Tick();
  }
}

TEST_F(TransformUtilTest, PlayerTweenerWithACallbackRunsItOnceWhenTheTweenEnds) {
  engine::Node& n = engine.scene().CreateNode("Item");
  n.AddComponent<TweenScale>().duration = 0.1F;
  int finished = 0;
  // The tween lasts 0.1 seconds, 6 ticks, so 10 ticks carry it past its end. The second play
  // passes no callback: a count still at 1 shows that the first one did not stay attached to the
  // tween.
  TransformUtil::PlayerTweener(&n, [&finished] { ++finished; });
  engine.RunTicks(10);
  EXPECT_EQ(finished, 1);
  TransformUtil::PlayerTweener(&n);
  engine.RunTicks(10);
  EXPECT_EQ(finished, 1) << "added one-shot";
}

TEST_F(TransformUtilTest, PressPulseTakesTheTemplatesShapeButKeepsItsOwnDelay) {
  engine::Node& common = engine.scene().CreateNode("Common");
  // PlayerTweenScale is handed only the item, so the template has to reach it through the shared
  // UI_Common instance. The assertion makes sure that instance is this overlay before the template
  // is hung on it.
  auto& overlay = common.AddComponent<game::UI_Common>();
  ASSERT_EQ(game::UI_Common::Inst, &overlay);
  engine::Node& pulse_node = common.AddChild("PulseTemplate");
  auto& pulse = pulse_node.AddComponent<TweenScale>();
  pulse.set_enabled(false);
  pulse.from = {1, 1, 1};
  pulse.to = {1.2F, 1.3F, 1};
  pulse.duration = 0.25F;
  // The delay and the method are chosen to differ from those expected in both cases (0.7 against 0
  // and 0.15, BounceOut against Linear and EaseIn), so copying either would fail a check.
  pulse.delay = 0.7F;
  pulse.method = Tween::Method::BounceOut;
  pulse.animationCurve = engine::tween::AnimationCurve::Linear();
  // The extra key makes this curve one key longer than a plain linear one; the check below
  // compares the number of keys, not their values.
  pulse.animationCurve.keys.push_back({0.5F, 1.0F, 0, 0});
  overlay.GlobalTweenScale = &pulse;

  struct Case {
    const char* name;
    bool own_tween;
    float own_delay;
  };
  for (const Case& c : {Case{"added", false, 0}, Case{"its own", true, 0.15F}}) {
    SCOPED_TRACE(c.name);
    engine::Node& item = engine.scene().CreateNode("Item");
    if (c.own_tween) {
      auto& own = item.AddComponent<TweenScale>();
      own.set_enabled(false);
      own.delay = c.own_delay;
      // Far from the template's 0.25, so the duration check shows that an existing tween's value
      // is overwritten.
      own.duration = 3;
      own.method = Tween::Method::EaseIn;
    }
    TransformUtil::PlayerTweenScale(&item);
    auto* tween = item.GetComponent<TweenScale>();
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(tween->from, pulse.from);
    EXPECT_EQ(tween->to, pulse.to);
    EXPECT_FLOAT_EQ(tween->duration, pulse.duration);
    EXPECT_EQ(tween->animationCurve.keys.size(), pulse.animationCurve.keys.size());
    EXPECT_FLOAT_EQ(tween->delay, c.own_delay) << "the template's delay is not copied";
    EXPECT_EQ(tween->method, c.own_tween ? Tween::Method::EaseIn : Tween::Method::Linear) << "nor its method";
    EXPECT_TRUE(tween->enabled());
    EXPECT_FLOAT_EQ(tween->tweenFactor(), 0);
    engine.scene().Destroy(item);
  }
  engine.Tick();
}

TEST_F(TransformUtilTest, CommonPlayTweenerRestartsForwardFromTheStartWhereverTheTweenWas) {
  struct Case {
    const char* name;
    float factor;
    bool reverse;
    bool running;
  };
  const Case cases[] = {
      {"ended forward", 1, false, false},
      {"ended in reverse", 0, true, false},
      {"running in reverse", 0.5F, true, true},
      {"running forward", 0.5F, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Node& n = engine.scene().CreateNode("Item");
    auto& move = n.AddComponent<TweenPosition>();
    move.to = {0, 60, 0};
    move.duration = 1;
    move.set_enabled(false);
    move.set_tweenFactor(c.factor);
    // Three ways in: a running case plays from 0.5 for one tick and is caught in motion; the
    // reverse case is run down from 1, with 70 ticks for a 60-tick tween; the forward case just
    // has its factor set to 1 while disabled.
    if (c.running) {
      move.Play(!c.reverse);
      engine.Tick();
    } else if (c.reverse) {
      move.set_tweenFactor(1);
      move.PlayReverse();
      engine.RunTicks(70);
    }
    game::CommonFunction::CommonPlayTweener(&move);
    EXPECT_EQ(move.direction(), Tween::Direction::Forward);
    EXPECT_FLOAT_EQ(move.tweenFactor(), 0);
    EXPECT_FLOAT_EQ(n.local_position().y, 0);
    engine.RunTicks(31);
    // The tween covers 60 units in 60 ticks, one unit a tick, so 31 ticks land near 31, within the
    // tolerance of 2 around 30.
    EXPECT_NEAR(n.local_position().y, 30, 2) << "half way after half its length";
    engine.scene().Destroy(n);
    engine.Tick();
  }
  game::CommonFunction::CommonPlayTweener(nullptr);  // nothing to play: no crash
}

TEST_F(TransformUtilTest, HideAllChildsHidesDirectChildrenOnly) {
  engine::Node& t = engine.scene().CreateNode("List");
  engine::Node& a = t.AddChild("A");
  engine::Node& b = t.AddChild("B");
  engine::Node& a1 = a.AddChild("A1");
  engine::Node& b1 = b.AddChild("B1");
  // B1 is switched off beforehand and A1 left on, so the checks show that the grandchildren's own
  // flags are neither cleared nor set. A1 keeps its flag although its parent is now hidden.
  b1.SetActive(false);
  TransformUtil::HideAllChilds(&t);
  EXPECT_TRUE(t.active_self());
  EXPECT_FALSE(a.active_self());
  EXPECT_FALSE(b.active_self());
  EXPECT_TRUE(a1.active_self());
  EXPECT_FALSE(b1.active_self());
}

TEST_F(TransformUtilTest, SetLocalPositionXSetsAllThreeCoordinates) {
  engine::Node& t = engine.scene().CreateNode("Item");
  // No coordinate starts at its target value, so one left unwritten would still read 9.
  t.set_local_position({9, 9, 9});
  TransformUtil::SetLocalPositionX(&t, {3, 4, 5});
  EXPECT_EQ(t.local_position(), (engine::Vec3{3, 4, 5}));
}

}  // namespace
