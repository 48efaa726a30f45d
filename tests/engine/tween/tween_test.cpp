/*
 * Drives tweens by hand and through the engine's tick, and checks the factors they sample, when
 * they stop and which callbacks run. Most tests use a probe that records each factor handed to it,
 * so a sequence of Advance calls can be compared with plain arithmetic. Play comes first, because
 * it starts the clock and enables the probe, and Advance then adds time in seconds. The later
 * tests use real scale, alpha and position tweens on scene nodes, where the effect is read from
 * the node, its sprite or the tween itself.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween_runner.h"
#include "engine/tween/tweens.h"
#include "engine/ui/sprite.h"

namespace {

using engine::tween::Tween;
using engine::Callback;

// Records every step it is given.
class Probe final : public Tween {
  MARBLE_COMPONENT(Probe)
 public:
  std::vector<float> factors;
  int finished_steps = 0;
  bool restart_on_finish = false;
  // Gives -1 before the first sample; the factors expected here lie between 0 and 1, so it cannot
  // be mistaken for one.
  float last() const { return factors.empty() ? -1.0F : factors.back(); }

 protected:
  void OnUpdate(float factor, bool isFinished) override {
    factors.push_back(factor);
    if (!isFinished) return;
    ++finished_steps;
    if (restart_on_finish) {
      // Cleared before the restart so that the tween starts again once only, not at every later
      // finish.
      restart_on_finish = false;
      ResetToBeginning();
      set_enabled(true);
    }
  }
};

class Tweens : public ::testing::Test {
 protected:
  Probe& MakeProbe(float duration, float delay = 0) {
    auto& p = engine.scene().CreateNode("T").AddComponent<Probe>();
    p.duration = duration;
    p.delay = delay;
    // Starts switched off, so the probe samples nothing until a test plays it or calls Sample.
    p.set_enabled(false);
    return p;
  }
  engine::Engine engine;
};

TEST_F(Tweens, TimingEitherSideOfDelayAndDuration) {
  struct Step {
    float delta;
    float factor;  // expected last sample; -1: nothing sampled yet
    bool enabled;
  };
  struct Case {
    const char* name;
    float duration, delay;
    bool forward;
    std::vector<Step> steps;
  };
  // With a delay of 0.5, steps of 0.3 and 0.19 reach 0.49 and sample nothing. The next 0.02 passes
  // the delay and counts in full, giving 0.02 and not 0.01. In reverse over 2 seconds, a step of 1
  // takes the factor from 1 to 0.5, 0.98 takes it to 0.01, and 0.04 would overshoot, so it ends at
  // 0.
  const Case cases[] = {
      {"forward", 1, 0, true, {{0.5F, 0.5F, true}, {0.49F, 0.99F, true}, {0.02F, 1, false}}},
      {"delay holds it still", 1, 0.5F, true,
       {{0.3F, -1, true}, {0.19F, -1, true}, {0.02F, 0.02F, true}, {0.5F, 0.52F, true}, {0.5F, 1, false}}},
      {"zero duration ends on the first step", 0, 0, true, {}},
      {"reverse from the end", 2, 0, false, {{1, 0.5F, true}, {0.98F, 0.01F, true}, {0.04F, 0, false}}},
  };
  for (const Case& c : cases) {
    Probe& p = MakeProbe(c.duration, c.delay);
    // Play runs from where the factor stands, so a reverse run must first be put at the end.
    if (!c.forward) p.set_tweenFactor(1);
    p.Play(c.forward);  // the clock starts: the start is sampled unless delayed
    if (c.duration == 0) {
      EXPECT_FLOAT_EQ(p.last(), 1) << c.name;
      EXPECT_FALSE(p.enabled()) << c.name;
      EXPECT_EQ(p.finished_steps, 1) << c.name;
      continue;
    }
    EXPECT_FLOAT_EQ(p.last(), c.delay > 0 ? -1.0F : (c.forward ? 0.0F : 1.0F)) << c.name;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      p.Advance(c.steps[i].delta);
      EXPECT_NEAR(p.last(), c.steps[i].factor, 1e-5) << c.name << " step " << i;
      EXPECT_EQ(p.enabled(), c.steps[i].enabled) << c.name << " step " << i;
    }
    EXPECT_EQ(p.finished_steps, 1) << c.name;
  }
}

TEST_F(Tweens, LoopAndPingPongNeverFinish) {
  Probe& loop = MakeProbe(1);
  loop.style = Tween::Style::Loop;
  loop.PlayForward();
  loop.Advance(0.75F);
  // 0.75 + 0.5 = 1.25, and a loop keeps the part past 1, so it samples 0.25.
  loop.Advance(0.5F);
  EXPECT_NEAR(loop.last(), 0.25F, 1e-5);

  Probe& ping = MakeProbe(1);
  ping.style = Tween::Style::PingPong;
  ping.PlayForward();
  ping.Advance(0.75F);
  // The same 1.25 is folded back at the end: 0.25 too far becomes 0.75 on the way down. A further
  // full second reaches -0.25, which folds at the start to 0.25 going up.
  ping.Advance(0.5F);
  EXPECT_NEAR(ping.last(), 0.75F, 1e-5);
  EXPECT_EQ(ping.direction(), Tween::Direction::Reverse);
  ping.Advance(1);
  EXPECT_NEAR(ping.last(), 0.25F, 1e-5);
  EXPECT_EQ(ping.direction(), Tween::Direction::Forward);
  EXPECT_TRUE(loop.enabled() && ping.enabled());
  EXPECT_EQ(loop.finished_steps + ping.finished_steps, 0);
}

TEST_F(Tweens, OneShotFinishedCallbacksRunOnceAndLastingOnesEveryTime) {
  Probe& p = MakeProbe(0.1F);
  int one_shot = 0, lasting = 0;
  const Callback once = Callback::Function([&] { ++one_shot; }, "once");
  EXPECT_TRUE(p.AddOnFinished(once, true));
  EXPECT_FALSE(p.AddOnFinished(once, true)) << "the same one-shot twice before it runs";
  p.AddOnFinished(Callback::Function([&] { ++lasting; }));
  for (int run = 0; run < 3; ++run) {
    // Each run has to go back to the start, as the one before left the tween at its end. A step of
    // 0.2 is past the 0.1 duration, so every run finishes in one Advance.
    p.ResetToBeginning();
    p.PlayForward();
    p.Advance(0.2F);
  }
  EXPECT_EQ(one_shot, 1);
  EXPECT_EQ(lasting, 3);
  EXPECT_EQ(p.onFinished.size(), 1U);
}

TEST_F(Tweens, AFinishedCallbackMayChainAnotherOneShot) {
  Probe& p = MakeProbe(0.1F);
  std::vector<int> order;
  p.AddOnFinished(Callback::Function([&] {
                    order.push_back(1);
                    EXPECT_EQ(Tween::Current(), &p);
                    p.AddOnFinished(Callback::Function([&] { order.push_back(2); }, "second"), true);
                  }, "first"),
                  true);
  p.PlayForward();
  p.Advance(0.2F);
  EXPECT_EQ(order, (std::vector<int>{1})) << "added while running: waits for the next finish";
  // Playing backwards from the end gives a second finish at the start, and that is what runs the
  // callback added during the first.
  p.Play(false);
  p.Advance(0.2F);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(p.onFinished.empty());
}

TEST_F(Tweens, TheLastStepMayStartTheTweenAgain) {
  Probe& p = MakeProbe(0.1F);
  p.restart_on_finish = true;
  p.PlayForward();
  p.Advance(0.2F);
  EXPECT_TRUE(p.enabled()) << "restarted from its own last step";
  p.Advance(0);  // the new clock starts
  // 0.05 of a 0.1 duration is half way, counted from the restart and not from the first run.
  p.Advance(0.05F);
  EXPECT_NEAR(p.last(), 0.5F, 1e-5);
}

TEST_F(Tweens, EasingShapesTheFactor) {
  struct Case {
    Tween::Method method;
    float at, expected;
  };
  // The expected values are about 0.293 for EaseIn, 0.707 for EaseOut and 0.091 for EaseInOut, so
  // a mix-up of the methods shows well outside the 1e-4 tolerance.
  const Case cases[] = {
      {Tween::Method::Linear, 0.3F, 0.3F},
      {Tween::Method::EaseIn, 0.5F, 1 - std::sin(0.25F * 3.14159265F)},
      {Tween::Method::EaseOut, 0.5F, std::sin(0.25F * 3.14159265F)},
      {Tween::Method::EaseInOut, 0.25F, 0.25F - 1 / (2 * 3.14159265F)},
      {Tween::Method::BounceOut, 1, 1},
  };
  for (const Case& c : cases) {
    Probe& p = MakeProbe(1);
    p.method = c.method;
    p.Sample(c.at, false);
    EXPECT_NEAR(p.last(), c.expected, 1e-4) << static_cast<int>(c.method);
  }
  Probe& curved = MakeProbe(1);
  // The curve rises from 0 to 1 at the middle and falls back to 0, so half way gives 1 and a
  // quarter gives 0.5.
  curved.animationCurve.keys = {{0, 0, 0, 0}, {0.5F, 1, 0, 0}, {1, 0, 0, 0}};
  curved.Sample(0.5F, false);
  EXPECT_NEAR(curved.last(), 1, 1e-5);
  curved.Sample(0.25F, false);
  EXPECT_NEAR(curved.last(), 0.5F, 1e-5) << "a flat-tangent piece is symmetric";
}

TEST_F(Tweens, TheRunnerStepsLiveTweensByTheTickLength) {
  engine::tween::TweenRunner runner;
  engine.AddSystem(engine::Phase::Tweens, &runner);
  engine::Node& n = engine.scene().CreateNode("Pulse");
  auto& scale = engine::tween::TweenScale::Begin(n, 0.5F, {2, 2, 2});
  // 0.25 s is half of the 0.5 s duration, so the scale stands half way from 1 to 2.
  engine.RunTicks(16);  // first tick starts the clock, 15 more are 0.25 s
  EXPECT_NEAR(n.local_scale().x, 1.5F, 1e-3);
  n.SetActive(false);
  // 30 ticks are 0.5 s, enough to finish the tween if hidden time counted.
  engine.RunTicks(30);
  EXPECT_NEAR(n.local_scale().x, 1.5F, 1e-3) << "a tween on a hidden node waits";
  n.SetActive(true);
  engine.RunTicks(31);
  EXPECT_FALSE(scale.enabled());
  EXPECT_EQ(n.local_scale(), (engine::Vec3{2, 2, 2}));
  // The runner is a local and dies before the fixture's engine, which must not keep its address.
  engine.RemoveSystem(&runner);
}

TEST_F(Tweens, BeginWithNoDurationJumpsToTheEnd) {
  engine::Node& n = engine.scene().CreateNode("Pic");
  auto& sprite = n.AddComponent<engine::ui::Sprite>();
  auto& alpha = engine::tween::TweenAlpha::Begin(n, 0, 0.25F);
  EXPECT_FLOAT_EQ(sprite.alpha(), 0.25F);
  EXPECT_FALSE(alpha.enabled());
  auto& again = engine::tween::TweenAlpha::Begin(n, 1, 1);
  EXPECT_EQ(&again, &alpha) << "Begin reuses the tween on the node";
  // The second Begin starts from the alpha the sprite shows now, which the first one set to 0.25.
  EXPECT_FLOAT_EQ(again.from, 0.25F);
  EXPECT_TRUE(again.enabled());
}

TEST_F(Tweens, PressPulseCopiesScalesDurationAndEasingButNotDelay) {
  engine::Node& n = engine.scene().CreateNode("Pulse");
  engine::tween::TweenScale pulse;
  pulse.from = {1, 1, 1};
  pulse.to = {1.2F, 1.2F, 1};
  pulse.duration = 0.15F;
  pulse.delay = 3;
  pulse.method = Tween::Method::EaseOut;
  pulse.animationCurve.keys = {{0, 0, 0, 0}, {1, 1, 0, 0}};
  auto& own = n.AddComponent<engine::tween::TweenScale>();
  own.delay = 0.5F;
  own.CopyPulseFrom(pulse);
  EXPECT_EQ(own.to, pulse.to);
  EXPECT_EQ(own.duration, 0.15F);
  EXPECT_EQ(own.method, Tween::Method::EaseOut);
  EXPECT_EQ(own.animationCurve, pulse.animationCurve);
  EXPECT_EQ(own.delay, 0.5F);
}

TEST_F(Tweens, AClonedTweenStartsFromScratch) {
  engine::Node& n = engine.scene().CreateNode("A");
  auto& t = engine::tween::TweenPosition::Begin(n, 1, {10, 0, 0});
  // The source is stepped before it is copied, to show that the copy takes the target but not the
  // progress.
  t.Advance(0.5F);
  engine::Node& copy = engine.scene().Instantiate(n, engine.scene().root());
  auto* c = copy.GetComponent<engine::tween::TweenPosition>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->tweenFactor(), 0);
  EXPECT_EQ(c->to, (engine::Vec3{10, 0, 0}));
}

}  // namespace
