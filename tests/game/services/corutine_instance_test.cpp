/*
 * Ticks a real engine to check the timed callbacks, routines, notification log lines and random
 * query text of CorutineInstance. The timing tests schedule work between ticks and note the frame
 * number at which it runs, so their results depend on tick counts and not on the wall clock.
 * Destroying a node also takes effect during a tick, which is why the tests tick before they look
 * at Inst or at the stopped work. The notification tests read the system clock and compare
 * captured log entries instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/random/random.h"
#include "engine/time/time.h"
#include "game/services/corutine_instance.h"
#include "tests/support/test_support.h"

namespace {

using engine::log::Severity;
using game::CorutineInstance;

class CorutineInstanceTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, and each of the next two needs the one before it. Once
  // a test has destroyed node and ticked, neither node nor host may be used.
  engine::Engine engine;
  engine::Node& node = engine.scene().CreateNode("CorutineInstance");
  CorutineInstance& host = node.AddComponent<CorutineInstance>();
  std::vector<std::string> calls;

  // The name is copied into the closure, but the frame number is read when the callback runs:
  // "A@2" means A was called during tick 2.
  CorutineInstance::TimeWaitEventback Record(std::string name) {
    return [this, name] { calls.push_back(name + "@" + std::to_string(engine::Time::Frame())); };
  }
};

TEST_F(CorutineInstanceTest, FirstInstanceIsInstUntilItIsDestroyed) {
  EXPECT_EQ(CorutineInstance::Inst(), &host);
  auto& second = engine.scene().CreateNode("Second").AddComponent<CorutineInstance>();
  EXPECT_EQ(CorutineInstance::Inst(), &host);

  engine.scene().Destroy(second.node());
  engine.Tick();
  EXPECT_EQ(CorutineInstance::Inst(), &host) << "destroying another instance leaves Inst alone";

  engine.scene().Destroy(node);
  engine.Tick();
  EXPECT_EQ(CorutineInstance::Inst(), nullptr);
}

TEST_F(CorutineInstanceTest, ZeroDelayCallsOnALaterTick) {
  engine.Tick();  // tick 1
  host.TimeWaitEvent(Record("A"), 0);
  EXPECT_TRUE(calls.empty());
  // Three ticks where one is enough: a callback that repeated would leave more than one entry.
  engine.RunTicks(3);
  EXPECT_EQ(calls, std::vector<std::string>{"A@2"});
}

TEST_F(CorutineInstanceTest, OneSlotTheLaterCallbackServesBothWaits) {
  engine.Tick();  // tick 1
  // Neither delay is a whole number of ticks (0.51 s is 30.6, 0.125 s is 7.5), so float rounding
  // cannot move the expected tick.
  host.TimeWaitEvent(Record("A"), 0.51F);
  host.TimeWaitEvent(Record("B"), 0.125F);
  engine.RunTicks(60);
  // Ticks of 1/60 s: the first tick at least 0.125 s after tick 1 is tick 9,
  // at least 0.51 s after it is tick 32.
  EXPECT_EQ(calls, (std::vector<std::string>{"B@9", "B@32"}));
}

TEST_F(CorutineInstanceTest, ACallbackMayScheduleTheNextOne) {
  int count = 0;
  // The lambda names itself, so it needs a declared std::function type and a capture by reference.
  // Calls 1 and 2 schedule a successor and call 3 does not, so the remaining ticks must leave
  // count at 3.
  std::function<void()> again = [&] {
    if (++count < 3) host.TimeWaitEvent(again, 0);
  };
  host.TimeWaitEvent(again, 0);
  engine.RunTicks(10);
  EXPECT_EQ(count, 3);
}

TEST_F(CorutineInstanceTest, DestroyingTheHostEndsItsWaitsAndRoutines) {
  int steps = 0;
  // The counter is a parameter because a coroutine keeps its parameters in its own frame, while
  // captures stay in the closure object.
  auto counting = [](int& steps) -> engine::Routine {
    for (;;) {
      ++steps;
      co_await engine::WaitFrame{};
    }
  };
  CorutineInstance::Inst()->Run(counting(steps));
  EXPECT_EQ(steps, 1) << "a routine runs at once up to its first wait";
  host.TimeWaitEvent(Record("A"), 0.2F);
  engine.RunTicks(2);
  EXPECT_EQ(steps, 3);

  // The node goes at the end of the frame that follows, after its last step.
  engine.scene().Destroy(node);
  // 0.2 s is 12 ticks and 2 have run, so these 30 would reach the callback if the wait had
  // survived.
  engine.RunTicks(30);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(steps, 4);
}

TEST_F(CorutineInstanceTest, TheKeyedNotificationWritesOneLineTheOthersNothing) {
  testing_support::LogCapture log;
  CorutineInstance::NotificationMessage("body", 90, true);
  CorutineInstance::NotificationMessage("body", std::chrono::system_clock::now(), false);
  CorutineInstance::CleanNotification();
  CorutineInstance::CancelLocalNotification("daily");
  EXPECT_TRUE(log.entries().empty());

  // The line names the local time 90 minutes ahead; the clock may tick over
  // a second during the call.
  const auto ahead = [] {
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + 90 * 60;
  };
  const std::time_t before = ahead();
  CorutineInstance::NotificationMessage("daily", "ignored message", 90);
  const std::time_t after = ahead();
  ASSERT_EQ(log.entries().size(), 1U);
  EXPECT_EQ(log.entries()[0].severity, Severity::Info);
  const std::string& line = log.entries()[0].text;
  bool matched = false;
  // Tries each second from before to after, so the check holds even if the clock moved on between
  // the two readings.
  for (std::time_t t = before; t <= after; ++t)
    matched = matched || line == "本地推送 " + CorutineInstance::LocalDateTimeText(t) + "  key:daily";
  EXPECT_TRUE(matched) << line;
  EXPECT_EQ(line.find("ignored"), std::string::npos);
}

TEST_F(CorutineInstanceTest, LocalDateTimeTextAndHugeMinuteCounts) {
  // Only the length is compared, because the local time zone decides the text for time 0.
  EXPECT_EQ(CorutineInstance::LocalDateTimeText(0).size(), std::string("1970-01-01 00:00:00").size());
  testing_support::LogCapture log;
  // This many minutes is 128849018820 seconds, far beyond a 32-bit int.
  CorutineInstance::NotificationMessage("far", "m", 2147483647);  // some 4000 years ahead
  CorutineInstance::NotificationMessage("past", "m", -2147483647 - 1);
  ASSERT_EQ(log.entries().size(), 2U);
  EXPECT_NE(log.entries()[0].text.find("  key:far"), std::string::npos);
}

TEST_F(CorutineInstanceTest, RandomUrlParamIsAQueryOfAtMostSevenDigits) {
  engine::random::SetSeed(99);
  bool seven_digits = false;
  for (int i = 0; i < 1000; ++i) {
    const std::string param = host.RandomUrlParam();
    ASSERT_EQ(param.rfind("?p=", 0), 0U) << param;
    const std::string digits = param.substr(3);
    ASSERT_GE(digits.size(), 1U);
    ASSERT_LE(digits.size(), 7U) << param;
    ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << param;
    // No leading zeros: "0" passes, "07" does not.
    ASSERT_TRUE(digits == "0" || digits[0] != '0') << param;
    seven_digits = seven_digits || digits.size() == 7;
  }
  engine::random::ClearSeed();
  EXPECT_TRUE(seven_digits) << "the range reaches the seven-digit numbers";
}

}  // namespace
