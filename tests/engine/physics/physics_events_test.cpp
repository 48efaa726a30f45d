/*
 * Drives small physics scenes tick by tick and checks which contact callbacks arrive, how often,
 * in what order and with what data. A test places nodes, hangs probe listeners on them, runs
 * ticks, then reads the probes' counters, their last collision, or the log of text lines that
 * several probes share. Scene edits and contacts show up only after a tick, so the ticks between
 * steps matter. The last part leaves the shared fixture and runs the same board in separate
 * engines to compare the final state and the event list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_test_support.h"

namespace {

using namespace physics_test;
using engine::Vec2;

class PhysicsEvents : public ::testing::Test {
 protected:
  // Declaration order matters: the scene reference and the world are both built from the engine,
  // so it must be initialised first, and it is destroyed after them.
  engine::Engine engine;
  engine::Scene& scene = engine.scene();
  ep::PhysicsWorld world{engine};
  std::vector<std::string> log;
};

// Checks, from inside the hook, that the whole tick's stepping is done.
class StepWitness final : public engine::Component, public ep::ContactListener {
  MARBLE_COMPONENT(StepWitness)

 public:
  void OnCollisionEnter(const ep::Collision&) override {
    auto* world = ep::PhysicsWorld::For(scene());
    steps_at_event = world->steps_run();
    // The world is not inside Box2D's step: a new body can be made here.
    auto& extra = scene().CreateNode("made_in_hook");
    // Far from the pin and ball near the origin, so a later point query here can find only this
    // collider.
    extra.set_local_position({5, 5, 0});
    made = &extra.AddComponent<ep::CircleCollider>(0.01F);
  }
  std::uint64_t steps_at_event = 0;
  // Stays null until the hook has run, which lets the test tell a missing callback from a failed
  // creation.
  ep::Collider* made = nullptr;
};

TEST_F(PhysicsEvents, FallingBallHitsPinAndBothSidesHearItAfterTheStep) {
  auto& pin = Pin(scene, {0, 0});
  auto& pin_probe = pin.AddComponent<Probe>(&log);
  auto& ball = Ball(scene, {0, 0.2F});
  auto& ball_probe = ball.AddComponent<Probe>(&log);
  auto& witness = ball.AddComponent<StepWitness>();

  // Stops at the first tick that reports a hit, so the probe's last collision is the first impact
  // and not a later bounce. The limit of 60 ends the test if no hit comes.
  for (int i = 0; i < 60 && ball_probe.collision_enters == 0; ++i) engine.Tick();
  ASSERT_EQ(ball_probe.collision_enters, 1);
  EXPECT_LT(ball.world_position().y, 0.2F) << "the node follows its body";

  const ep::Collision& hit = ball_probe.last;
  EXPECT_EQ(hit.collider, ball.GetComponent<ep::Collider>());
  EXPECT_EQ(hit.other, pin.GetComponent<ep::Collider>());
  EXPECT_EQ(hit.other_node().name(), "dot");
  EXPECT_EQ(hit.other_rigidbody, nullptr) << "a pin is static";
  EXPECT_GT(hit.normal.y, 0.99F) << "the normal points from the pin to the ball";
  EXPECT_NEAR(hit.point.y, 0.01F, 0.002F) << "on top of the pin, in world units";
  EXPECT_LT(hit.relative_velocity.y, -0.5F) << "the ball was falling onto the pin";

  // The pin gets the same contact seen from its own side: the other body is now the ball, and
  // normal and relative velocity change sign.
  ASSERT_EQ(pin_probe.collision_enters, 1);
  EXPECT_EQ(pin_probe.last.other_rigidbody, &BodyOf(ball));
  EXPECT_LT(pin_probe.last.normal.y, -0.99F);
  EXPECT_GT(pin_probe.last.relative_velocity.y, 0.5F);

  // The step counter is a multiple of the sub-step count only between ticks. With 4 sub-steps, for
  // example, an event sent after the third would leave a remainder of 3.
  EXPECT_EQ(witness.steps_at_event % world.settings().sub_steps, 0U) << "delivered after the last sub-step";
  ASSERT_NE(witness.made, nullptr);
  EXPECT_TRUE(witness.made->in_world());
  // No tick has run since the hook, so this also shows that a collider made there can be queried
  // at once.
  EXPECT_EQ(world.OverlapPoint({5, 5}), witness.made);
}

TEST_F(PhysicsEvents, BallFallingThroughTriggerEntersOnceAndExitsOnce) {
  auto& lamp = Box(scene, "Lamp", {0, 0}, {0.2F, 0.05F}, /*trigger=*/true);
  auto& lamp_probe = lamp.AddComponent<Probe>(&log);
  auto& ball = Ball(scene, {0, 0.15F});
  ball.AddComponent<Probe>(&log);

  engine.RunTicks(60);
  EXPECT_LT(ball.world_position().y, -0.1F) << "a trigger does not stop the ball";
  // The lamp was made first, so its side hears each event first.
  EXPECT_EQ(log, (std::vector<std::string>{"Lamp:trigger_enter:Ball", "Ball:trigger_enter:Lamp",
                                           "Lamp:trigger_exit:Ball", "Ball:trigger_exit:Lamp"}));
  EXPECT_EQ(lamp_probe.collision_enters, 0);
}

TEST_F(PhysicsEvents, RollingOverManySegmentsOfOneChainIsOneContact) {
  world.set_gravity({0, -9.81F});
  std::vector<Vec2> floor;
  // Gives 41 points and so 40 segments, from (-0.5, 0) down to (0.5, -0.16). Getting from x =
  // -0.45 past 0.2 crosses about 26 of them, and contacts reported per segment would push the
  // enter count well above one.
  for (int i = 0; i <= 40; ++i) floor.push_back({-0.5F + 0.025F * static_cast<float>(i), -0.004F * static_cast<float>(i)});
  auto& ramp = scene.CreateNode("Ramp");
  ramp.AddComponent<ep::ChainCollider>(floor, false);
  auto& probe = ramp.AddComponent<Probe>(&log);
  auto& ball = Ball(scene, {-0.45F, 0.025F});
  BodyOf(ball).set_velocity({0.5F, 0});

  engine.RunTicks(60);  // not quite to the end of the ramp
  EXPECT_GT(ball.world_position().x, 0.2F) << "the ball rolled across many segments";
  EXPECT_EQ(probe.collision_enters, 1);
  // Holds only while the ball is still on the ramp, so running more ticks could break this check.
  EXPECT_EQ(probe.collision_exits, 0);
}

TEST_F(PhysicsEvents, FastBulletNeverTunnelsThroughThinWalls) {
  world.set_gravity({0, 0});
  struct Case {
    const char* wall;
    float speed;  // world units per second; the plunger launches at about 7
  };
  for (const Case& c : {Case{"box", 20}, Case{"box", 45}, Case{"chain", 20}, Case{"chain", 45}}) {
    SCOPED_TRACE(std::string(c.wall) + " at " + std::to_string(c.speed));
    auto& wall = scene.CreateNode("Wall");
    if (std::string(c.wall) == "box")
      wall.AddComponent<ep::BoxCollider>(Vec2{0.002F, 1.0F});
    else
      wall.AddComponent<ep::ChainCollider>(std::vector<Vec2>{{0, -0.5F}, {0, 0.5F}}, false);
    auto& probe = wall.AddComponent<Probe>();
    auto& ball = Ball(scene, {-0.3F, 0}, 0.01F);
    // The wall's centre is 0.3 units away, which takes 0.015 s at speed 20 and under 0.007 s at
    // 45.
    BodyOf(ball).set_velocity({c.speed, 0});
    for (int i = 0; i < 20; ++i) {
      engine.Tick();
      // Checked after every tick, so a ball that slips through is caught in the tick where it
      // happens.
      ASSERT_LT(ball.world_position().x, 0.0F) << "tick " << i;
    }
    EXPECT_EQ(probe.collision_enters, 1);
    // All four cases share one world. Destroyed nodes leave at the end of a tick, so the extra
    // tick clears this wall and ball before the next case begins.
    scene.Destroy(wall);
    scene.Destroy(ball);
    engine.Tick();
  }
}

// Serials are the creation order; the world must sort by them, whatever
// order Box2D's broad phase finds the pairs in.
TEST_F(PhysicsEvents, EventsOfOneTickComeInStepThenCreationOrder) {
  world.set_gravity({0, 0});
  auto& ball = Ball(scene, {0, 0}, 0.05F);
  ball.AddComponent<Probe>(&log);
  // Has no probe, so its contact adds only the ball's line to the log.
  auto& gone = Box(scene, "Gone", {0, 0}, {0.3F, 0.3F}, true);
  engine.Tick();
  ASSERT_EQ(log, (std::vector<std::string>{"Ball:trigger_enter:Gone"}));
  log.clear();

  // Far apart in space, created in the order C, A, B; all overlap the ball
  // once it is teleported among them.
  for (const char* name : {"C", "A", "B"}) {
    // Places C at x = 0, A at 3 and B at -3, so neither the names nor the positions follow the
    // creation order.
    auto& t = Box(scene, name, {name[0] == 'A' ? 3.0F : name[0] == 'B' ? -3.0F : 0.0F, 2.0F}, {0.2F, 0.2F}, true);
    t.AddComponent<Probe>(&log);
  }
  // Lets the three triggers enter the world away from the ball first, so the later overlaps come
  // from moving them.
  engine.Tick();
  scene.Find("C")->set_local_position({0, 0, 0});
  scene.Find("A")->set_local_position({0.01F, 0, 0});
  scene.Find("B")->set_local_position({-0.01F, 0, 0});
  gone.SetActive(false);  // its exit happens before this tick's steps
  engine.Tick();
  // The ball is older than the three triggers and so hears each pair first; the pairs follow
  // creation order C, A, B.
  EXPECT_EQ(log, (std::vector<std::string>{"Ball:trigger_exit:Gone", "Ball:trigger_enter:C", "C:trigger_enter:Ball",
                                           "Ball:trigger_enter:A", "A:trigger_enter:Ball", "Ball:trigger_enter:B",
                                           "B:trigger_enter:Ball"}));
}

TEST_F(PhysicsEvents, ListenersOnTheRigidbodyNodeHearTheirChildColliders) {
  auto& pin = Pin(scene, {0, 0});
  auto& ball = scene.CreateNode("Ball");
  ball.set_local_position({0, 0.2F, 0});
  ball.AddComponent<ep::Rigidbody>();
  auto& probe = ball.AddComponent<Probe>(&log);
  auto& shape = ball.AddChild("Shape");
  shape.AddComponent<ep::CircleCollider>(0.02F);
  engine.RunTicks(60);
  ASSERT_EQ(probe.collision_enters, 1);
  // The event names the child's collider that was touched, although the listener sits on the
  // parent with the rigidbody.
  EXPECT_EQ(probe.last.collider, shape.GetComponent<ep::Collider>());
  EXPECT_EQ(probe.last.other, pin.GetComponent<ep::Collider>());
}

TEST_F(PhysicsEvents, DisabledListenersHearNothingAndDestroyedCollidersAreForgotten) {
  auto& lamp = Box(scene, "Lamp", {0, 0}, {0.3F, 0.3F}, true);
  auto& lamp_probe = lamp.AddComponent<Probe>(&log);
  lamp_probe.set_enabled(false);
  auto& ball = Ball(scene, {0, 0});
  engine.Tick();
  EXPECT_EQ(lamp_probe.trigger_enters, 0);

  // The overlap began while the probe was disabled. Enabling it here means a missing exit below is
  // due to the destroyed collider, not to a deaf listener.
  lamp_probe.set_enabled(true);
  scene.Destroy(ball);  // removed at the end of the tick; its exit names a collider that is gone
  engine.RunTicks(2);
  EXPECT_EQ(lamp_probe.trigger_exits, 0);
  // Only the lamp's body is left, so static colliders count as bodies too.
  EXPECT_EQ(world.body_count(), 1);
}

// Who hears a contact is looked up again whenever components come or go:
// a listener added between two contacts hears the second, one taken away
// hears nothing more, on either side of the contact.
TEST_F(PhysicsEvents, ListenersAddedOrTakenAwayBetweenContactsHearTheContactsAfter) {
  auto& lamp = Box(scene, "Lamp", {0, 0}, {0.3F, 0.3F}, true);
  auto& first = lamp.AddComponent<Probe>(&log);
  auto& ball = Ball(scene, {0, 0});
  engine.Tick();
  ASSERT_EQ(first.trigger_enters, 1);

  // Both probes join while the overlap is already open, so they hear its exit without having heard
  // its enter.
  auto& second = lamp.AddComponent<Probe>(&log);
  auto& on_ball = ball.AddComponent<Probe>(&log);
  ball.set_local_position({1, 0, 0});
  engine.Tick();
  EXPECT_EQ(first.trigger_exits, 1);
  EXPECT_EQ(second.trigger_exits, 1);
  EXPECT_EQ(on_ball.trigger_exits, 1);

  scene.Destroy(first);
  engine.Tick();  // gone at the end of this tick
  ball.set_local_position({0, 0, 0});
  engine.Tick();
  EXPECT_EQ(second.trigger_enters, 1);
  EXPECT_EQ(on_ball.trigger_enters, 1);
  // One line comes from the first probe at the start and one from the second on the ball's return;
  // a destroyed probe that still listened would make it 3.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Lamp:trigger_enter:Ball"), 2) << "the first and then the second";
}

// Same board, same inputs: the same bits, twice over, in fresh engines.
std::uint64_t RunSmallBoard(int ticks, std::vector<std::string>* events) {
  // Engine and world are local, so no state passes from one run to the next.
  engine::Engine e;
  ep::PhysicsWorld w(e);
  auto& scene = e.scene();
  auto& board = scene.CreateNode("Board");
  // Maps 1280 board units to 2 world units, so a pin at x = -420 lands at about -0.66.
  board.set_local_scale({2.0F / 1280.0F, 2.0F / 1280.0F, 1});
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 8; ++col)
      Pin(scene, {-420.0F + 120.0F * static_cast<float>(col) + (row % 2 ? 60.0F : 0.0F), 300.0F - 90.0F * static_cast<float>(row)}, 6,
          &board);
  auto& walls = board.AddChild("Walls");
  // Three segments form the left side, the bottom and the right side; the top stays open.
  walls.AddComponent<ep::ChainCollider>(std::vector<Vec2>{{-560, 640}, {-560, -640}, {560, -640}, {560, 640}}, false);
  for (int i = 0; i < 3; ++i) {
    auto& ball = Ball(scene, {-300.0F + 250.0F * static_cast<float>(i), 500}, 14, &board);
    // The three balls start with sideways speeds of -0.3, 0 and 0.3.
    BodyOf(ball).set_velocity({0.3F * static_cast<float>(i - 1), 0.5F});
    ball.GetComponent<ep::CircleCollider>()->set_restitution(0.5F);
    ball.AddComponent<Probe>(events);
  }
  e.RunTicks(ticks);
  return w.StateHash();
}

TEST(PhysicsDeterminism, TwoRunsOfTheSameBoardAgreeBitForBit) {
  std::vector<std::string> first_events, second_events;
  const std::uint64_t first = RunSmallBoard(300, &first_events);
  const std::uint64_t second = RunSmallBoard(300, &second_events);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first_events, second_events);
  // Without this, two empty event lists would also count as equal.
  EXPECT_GT(first_events.size(), 10U) << "the balls met pins and walls";
  // A hash that ignored the bodies would pass the equality check above; a shorter run must give a
  // different value.
  EXPECT_NE(first, RunSmallBoard(30, nullptr)) << "the hash sees the motion";
}

}  // namespace
