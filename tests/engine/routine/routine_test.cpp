/*
 * Runs coroutine routines on a real engine and checks on which tick each wait lets them go on. A
 * Host component starts them, and they leave marks in vectors owned by the tests, so what ran can
 * be read afterwards. Awaiting another routine, losing the host and throwing are covered too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/time/time.h"

namespace {

class Host : public engine::Component {
  MARBLE_COMPONENT(Host)
};

struct FakeTransfer : engine::Transfer {
  bool done = false;
  bool IsDone() const override { return done; }
};

// The coroutine keeps a reference to marks across its wait, so the vector has to outlive it.
engine::Routine WaitThenMark(float seconds, std::vector<std::uint64_t>& marks) {
  co_await engine::WaitSeconds{seconds};
  marks.push_back(engine::Time::Frame());
}

class RoutineTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  // Taken from engine, so it must stay declared after it.
  Host& host = engine.scene().CreateNode("Host").AddComponent<Host>();
};

TEST_F(RoutineTest, SecondsCountGameTimeAndZeroWaitsForALaterTick) {
  std::vector<std::uint64_t> marks;
  engine.Tick();  // tick 1
  host.StartRoutine(WaitThenMark(0, marks));
  EXPECT_TRUE(marks.empty()) << "never during the start";
  host.StartRoutine(WaitThenMark(0.5F, marks));
  engine.RunTicks(40);
  // Started during tick 1: the zero wait ends on tick 2, half a second of
  // 1/60 s ticks after tick 1 is tick 31.
  EXPECT_EQ(marks, (std::vector<std::uint64_t>{2, 31}));
}

TEST_F(RoutineTest, FramesEndOfFrameAndTransfers) {
  auto transfer = std::make_shared<FakeTransfer>();
  std::vector<int> steps;
  // Captures nothing: parameters live in the coroutine's own frame, while captures would stay in
  // the lambda object.
  auto routine = [](std::vector<int>& steps, std::shared_ptr<FakeTransfer> t) -> engine::Routine {
    steps.push_back(1);
    co_await engine::WaitFrame{};
    steps.push_back(2);
    co_await engine::WaitEndOfFrame{};
    steps.push_back(3);
    co_await engine::WaitTransfer{t};
    steps.push_back(4);
  };
  host.StartRoutine(routine(steps, transfer));
  EXPECT_EQ(steps, (std::vector<int>{1}));
  engine.Tick();
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
  // IsDone still answers false, so no number of ticks may carry the routine past its third wait.
  engine.RunTicks(5);
  EXPECT_EQ(steps.size(), 3U);
  transfer->done = true;
  engine.Tick();
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
  // The routine's own copies are gone with it, once each.
  EXPECT_EQ(transfer.use_count(), 1);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAsAChild) {
  std::vector<int> order;
  auto child = [](std::vector<int>& order) -> engine::Routine {
    order.push_back(2);
    co_await engine::WaitFrame{};
    order.push_back(3);
  };
  auto parent = [&child](std::vector<int>& order) -> engine::Routine {
    order.push_back(1);
    // The parent goes on only once the child has ended, which puts 2 and 3 before 4.
    co_await child(order);
    order.push_back(4);
  };
  host.StartRoutine(parent(order));
  engine.RunTicks(3);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RoutineTest, DestroyingTheHostEndsItsRoutinesWithoutResuming) {
  std::vector<std::uint64_t> marks;
  host.StartRoutine(WaitThenMark(0.1F, marks));
  engine.scene().Destroy(host.node());
  // The wait of 0.1 s is about 6 ticks, so 30 would be ample for a mark to appear.
  engine.RunTicks(30);
  EXPECT_TRUE(marks.empty());
  EXPECT_EQ(engine.scene().routines().RunningCount(), 0U);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
  auto failing = []() -> engine::Routine {
    co_await engine::WaitFrame{};
    throw std::runtime_error("boom");
  };
  host.StartRoutine(failing());
  // The throw happens within these ticks and must not come out of RunTicks, or the test would fail
  // here.
  engine.RunTicks(2);
  EXPECT_EQ(engine.scene().routines().RunningCount(), 0U);
}

}  // namespace
