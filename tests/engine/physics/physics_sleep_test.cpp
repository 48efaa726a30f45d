// A body at rest may sleep, and then Box2D tests it against nothing: every
// change that should move it must wake it. A ball asleep on a shelf (a static
// box) meets each kind of change in turn, in a fresh world, and must move (or
// hear its trigger) in the ticks after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_test_support.h"

namespace {

using namespace physics_test;

struct Shelf {
  Shelf() {
    shelf = &Box(scene, "shelf", {0, 0}, {0.4F, 0.02F});
    ball = &Ball(scene, {0, 0.031F});
    ball->AddComponent<Probe>(&log);
    // Box2D puts a body to sleep after half a second still.
    for (int t = 0; t < 120 && BodyOf(*ball).IsAwake(); ++t) engine.Tick();
    rest = ball->world_position();
  }
  engine::Vec3 Moved() const { return ball->world_position() - rest; }
  bool Heard(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

  engine::Engine engine;
  engine::Scene& scene = engine.scene();
  ep::PhysicsWorld world{engine};
  engine::Node* shelf = nullptr;
  engine::Node* ball = nullptr;
  std::vector<std::string> log;
  engine::Vec3 rest{};
};

TEST(PhysicsSleep, ABallAtRestSleepsAndStaysPut) {
  Shelf s;
  ASSERT_FALSE(BodyOf(*s.ball).IsAwake()) << "the ball never fell asleep on the shelf";
  s.engine.RunTicks(60);
  EXPECT_FALSE(BodyOf(*s.ball).IsAwake());
  EXPECT_EQ(s.Moved().Length(), 0.0F);
}

TEST(PhysicsSleep, EveryChangeThatShouldMoveASleepingBallWakesIt) {
  struct Case {
    const char* what;
    std::function<void(Shelf&)> change;
    std::function<bool(const Shelf&)> moved;
  };
  const auto fell = [](const Shelf& s) { return s.Moved().y < -0.01F; };
  const std::vector<Case> cases = {
      {"a launch (a velocity set)", [](Shelf& s) { BodyOf(*s.ball).set_velocity({0, 3}); },
       [](const Shelf& s) { return s.Moved().y > 0.01F; }},
      {"a nudge (the node moved off the shelf's end)",
       [](Shelf& s) { s.ball->set_world_position(s.rest + engine::Vec3{0.3F, 0, 0}); },
       [](const Shelf& s) { return s.ball->world_position().y < s.rest.y - 0.01F; }},
      {"the shelf disabled (a barrier opened)", [](Shelf& s) { s.shelf->SetActive(false); }, fell},
      {"the shelf's collider destroyed", [](Shelf& s) { s.scene.Destroy(*s.shelf->GetComponent<ep::Collider>()); },
       fell},
      {"a wall enabled across it (a barrier closed on it)",
       [](Shelf& s) { Box(s.scene, "wall", {0.02F, 0.031F}, {0.02F, 0.2F}); },
       [](const Shelf& s) { return std::fabs(s.Moved().x) > 0.005F; }},
      {"a pusher's trigger enabled on it", [](Shelf& s) { Box(s.scene, "pusher", {0, 0.031F}, {0.1F, 0.1F}, true); },
       [](const Shelf& s) { return s.Heard("Ball:trigger_enter:pusher"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shelf s;
    ASSERT_FALSE(BodyOf(*s.ball).IsAwake());
    c.change(s);
    s.engine.RunTicks(20);
    EXPECT_TRUE(c.moved(s)) << "the ball moved by (" << s.Moved().x << ", " << s.Moved().y << ")";
  }
}

// Asleep, the world is not stepped at all; but what the game writes into it
// while no body wakes (a new pin, a moved board far from the ball) waits in
// Box2D for the next step, so that tick steps as it always did, and only
// then does the world rest again.
TEST(PhysicsSleep, ASleepingWorldStepsOnlyInTheTickAfterSomethingIsWrittenIntoIt) {
  struct Case {
    const char* what;
    std::function<void(Shelf&)> change;
    bool steps;  // in the next tick
  };
  const std::vector<Case> cases = {
      {"nothing written", [](Shelf&) {}, false},
      {"the ball's node written where it is", [](Shelf& s) { s.ball->set_world_position(s.rest); }, false},
      {"a pin made far away", [](Shelf& s) { Pin(s.scene, {3, 3}); }, true},
      {"a board of pins far away moved", [](Shelf& s) {
         engine::Node& board = s.scene.CreateNode("Board");
         Pin(s.scene, {3, 3}, 0.01F, &board);
         s.engine.Tick();
         board.set_local_position({0.5F, 0, 0});
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shelf s;
    ASSERT_FALSE(BodyOf(*s.ball).IsAwake());
    const std::uint64_t asleep = s.world.steps_run();
    s.engine.RunTicks(30);
    EXPECT_EQ(s.world.steps_run(), asleep) << "a world asleep was stepped";
    c.change(s);
    const std::uint64_t before = s.world.steps_run();
    s.engine.Tick();
    EXPECT_EQ(s.world.steps_run() - before, c.steps ? static_cast<std::uint64_t>(s.world.settings().sub_steps) : 0U);
    const std::uint64_t after = s.world.steps_run();
    s.engine.RunTicks(30);
    EXPECT_EQ(s.world.steps_run(), after) << "the world did not come to rest again";
    EXPECT_FALSE(BodyOf(*s.ball).IsAwake());
    EXPECT_EQ(s.Moved().Length(), 0.0F);
  }
}

}  // namespace
