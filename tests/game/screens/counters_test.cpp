// The label counters: TweenCount's queue of targets, and the two timer
// counters' steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/label.h"
#include "game/core/game_main.h"
#include "game/screens/common/counters.h"

namespace {

using engine::ui::Label;

class Counters : public ::testing::Test {
 protected:
  Counters() { engine.OwnSystem(engine::Phase::Tweens, std::make_unique<engine::tween::TweenRunner>()); }
  ~Counters() override { game::GameMain::CacheDeltaTime = 0; }

  // Ticks with the frame time the counters read, collecting each label text change.
  std::vector<std::string> Run(const Label& label, float frame_seconds, int ticks) {
    game::GameMain::CacheDeltaTime = frame_seconds;
    std::vector<std::string> seen;
    std::string last = label.text();
    for (int i = 0; i < ticks; ++i) {
      engine.Tick();
      if (label.text() != last) seen.push_back(last = label.text());
    }
    return seen;
  }

  engine::Engine engine;
};

TEST_F(Counters, TweenCountTakesAQueuedTargetOnlyWhenTheRunningCountEnds) {
  engine::Node& n = engine.scene().CreateNode("Counter");
  auto& label = n.AddComponent<Label>();
  auto& count = n.AddComponent<game::TweenCount>();
  count.set_enabled(false);
  count.uiText = &label;
  count.duration = 0.5F;
  int completes = 0;
  count.OnCompleteEvent.push_back([&completes] { ++completes; });
  count.Init();
  EXPECT_EQ(label.text(), "0");

  count.to = 100;
  count.ResetToBeginning();
  count.PlayForward();
  engine.RunTicks(10);
  count.AddCount(250);
  EXPECT_DOUBLE_EQ(count.to, 100) << "queued behind the running count";
  EXPECT_EQ(count.scoreQueue.size(), 1U);
  EXPECT_GT(count.value(), 0);
  EXPECT_LT(count.value(), 100);

  engine.RunTicks(25);  // the first count has ended: the second runs from 100
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(count.isFinish);
  EXPECT_DOUBLE_EQ(count.from, 100);
  EXPECT_DOUBLE_EQ(count.to, 250);
  EXPECT_TRUE(count.scoreQueue.empty());
  EXPECT_TRUE(count.enabled());

  engine.RunTicks(40);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(label.text(), "250");
  EXPECT_FALSE(count.enabled());

  // Once a count has finished, a new target starts at once from the number shown.
  count.AddCount(300);
  EXPECT_DOUBLE_EQ(count.from, 250);
  EXPECT_DOUBLE_EQ(count.to, 300);
  EXPECT_TRUE(count.enabled());
  engine.RunTicks(40);
  EXPECT_EQ(label.text(), "300");
  EXPECT_EQ(completes, 3);
}

TEST_F(Counters, TweenCountValueIsTheLabelAsAWholeNumber) {
  engine::Node& n = engine.scene().CreateNode("Counter");
  auto& label = n.AddComponent<Label>();
  auto& count = n.AddComponent<game::TweenCount>();
  count.set_enabled(false);
  EXPECT_DOUBLE_EQ(count.value(), 0) << "no label";
  count.set_value(12);  // nothing to write to: no crash
  count.uiText = &label;
  count.set_value(-2.7F);
  EXPECT_EQ(label.text(), "-2") << "truncated toward zero";
  label.set_text("[FFFF00]41[-]");
  EXPECT_DOUBLE_EQ(count.value(), 41);
  label.set_text("lots");
  EXPECT_DOUBLE_EQ(count.value(), 0);
}

TEST_F(Counters, TweenCountBeginWithNoDurationShowsTheTargetAtOnce) {
  engine::Node& n = engine.scene().CreateNode("Counter");
  auto& label = n.AddComponent<Label>();
  auto& count = game::TweenCount::Begin(n, 0);
  EXPECT_EQ(count.uiText.get(), &label);
  EXPECT_FALSE(count.enabled());
}

TEST_F(Counters, TweenCountEndsExactlyOnItsTargetAcrossTheWholeRange) {
  // Past 2^24 a float no longer holds every whole number: the largest payout
  // would end one off (2147483647 shown as 2147483648). The count ends on
  // its target to the unit, up, down, from a queued target, on any curve.
  struct Case {
    std::int32_t from, to;
    engine::tween::Tween::Method method;
  };
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  using M = engine::tween::Tween::Method;
  const Case cases[] = {
      {0, kMax, M::Linear},           {0, kMax - 1, M::EaseOut},     {0, 16777217, M::Linear},
      {kMax, 0, M::EaseInOut},        {kMax - 64, kMax, M::Linear},  {kMin, kMax, M::BounceOut},
      {0, kMin, M::EaseIn},           {123456789, 123456788, M::Linear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    engine::Node& n = engine.scene().CreateNode("Counter");
    auto& label = n.AddComponent<Label>();
    auto& count = n.AddComponent<game::TweenCount>();
    count.set_enabled(false);
    count.uiText = &label;
    count.duration = 0.3F;
    count.method = c.method;
    count.Init();
    label.set_text(std::to_string(c.from));
    count.from = c.from;
    count.to = c.to;
    count.ResetToBeginning();
    count.PlayForward();
    engine.RunTicks(30);
    EXPECT_EQ(label.text(), std::to_string(c.to));
    EXPECT_EQ(count.score(), c.to);
    // A queued target taken after the end is reached exactly too.
    count.AddCount(c.from);
    engine.RunTicks(30);
    EXPECT_EQ(label.text(), std::to_string(c.from));
  }
  // What a label holds beyond the 32-bit range reads back whole; the target
  // taken from it stays a 32-bit figure.
  engine::Node& n = engine.scene().CreateNode("Counter");
  auto& label = n.AddComponent<Label>();
  auto& count = n.AddComponent<game::TweenCount>();
  count.set_enabled(false);
  count.uiText = &label;
  label.set_text("99999999999");
  EXPECT_DOUBLE_EQ(count.value(), 99999999999.0);
  count.Reset();
  EXPECT_EQ(count.score(), kMax);
  count.set_value(1e300);
  EXPECT_FALSE(label.text().empty()) << "written as a whole number, never undefined";
}

TEST_F(Counters, LabelCounterStepsByOneEveryFifthOfASecondStartingOneAwayFromTheStart) {
  struct Case {
    int from, to;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {5, 8, {"6", "7", "8"}},
      {5, 2, {"4", "3", "2"}},
      {-1, 1, {"0", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    engine::Node& n = engine.scene().CreateNode("Count");
    auto& label = n.AddComponent<Label>();
    label.set_text("start");
    auto& counter = n.AddComponent<game::LabelCounter>();
    EXPECT_FALSE(counter.enabled()) << "it waits for Play";
    counter.Play(c.from, c.to);
    EXPECT_EQ(Run(label, 0.25F, 10), c.shown);
    EXPECT_FALSE(counter.IsPlaying);
    EXPECT_FALSE(counter.enabled());
    engine.scene().Destroy(n);
  }
}

TEST_F(Counters, LabelCounterStepsOnlyOnceMoreThanAFifthOfASecondHasPassed) {
  engine::Node& n = engine.scene().CreateNode("Count");
  auto& label = n.AddComponent<Label>();
  auto& counter = n.AddComponent<game::LabelCounter>();
  counter.Play(0, 3);
  EXPECT_TRUE(Run(label, 0.1F, 2).empty()) << "0.2 s is not yet more than 0.2 s";
  EXPECT_EQ(Run(label, 0.1F, 1), std::vector<std::string>{"1"});
  // Equal ends: nothing to count (stepping away from it would never stop).
  counter.Play(4, 4);
  EXPECT_FALSE(counter.IsPlaying);
  EXPECT_FALSE(counter.enabled());
}

TEST_F(Counters, RunLabelReachesItsTargetInAboutTenStepsAndNeverPassesIt) {
  struct Case {
    int from, to, rate;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {0, 95, 9, {"9", "18", "27", "36", "45", "54", "63", "72", "81", "90", "95"}},
      {10, 13, 1, {"11", "12", "13"}},  // (13 - 10) / 10 is 0: at least one a step
      {50, 20, 1, {"20"}},              // below the start: done on the first step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    engine::Node& n = engine.scene().CreateNode("Run");
    auto& label = n.AddComponent<Label>();
    auto& run = n.AddComponent<game::RunLabel>();
    run._label = &label;
    run.Play(c.from, c.to);
    EXPECT_EQ(run.DRate, c.rate);
    EXPECT_EQ(Run(label, 0.06F, 20), c.shown);
    EXPECT_FALSE(run.IsRunning);
    EXPECT_FALSE(run.enabled());
    engine.scene().Destroy(n);
  }
}

}  // namespace
