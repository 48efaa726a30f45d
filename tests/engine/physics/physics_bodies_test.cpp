/*
 * Runs a PhysicsWorld inside a real engine and checks that nodes, colliders and bodies stay in
 * step. The tests build a few shapes, change nodes or bodies, tick the engine at 1/60 s and then
 * read positions, velocities, body counts or query results. Where a check stands before the next
 * Tick, the change has to work at once; where a Tick comes first, it may wait for the step.
 * Positions and velocities are in world units, while a node's own position and scale are relative
 * to its parent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "tests/engine/physics/physics_test_support.h"
#include "tests/support/test_support.h"

namespace {

using namespace physics_test;
using engine::Vec2;
using engine::Vec3;

class PhysicsBodies : public ::testing::Test {
 protected:
  // The order of these members matters: scene and world are built from engine, and the world is
  // destroyed before the engine it refers to.
  engine::Engine engine;
  engine::Scene& scene = engine.scene();
  ep::PhysicsWorld world{engine};
};

TEST_F(PhysicsBodies, CollidersAreSizedByTheirNodesWorldScale) {
  // The board's local numbers: a ball of radius 14 at the reset point,
  // inside a board scaled to a 2-unit-tall screen.
  auto& board = scene.CreateNode("Board");
  // 2 / 1280 = 0.0015625 world units per board unit, which makes the ball's radius of 14 about
  // 0.0219.
  const float s = 2.0F / 1280.0F;
  board.set_local_scale({s, s, 1});
  board.set_local_position({0.1F, 0, 0});
  auto& ball = Ball(scene, {-509, -339}, 14, &board);
  // Static, so gravity does not pull the ball off its point during the ticks.
  BodyOf(ball).set_type(ep::BodyType::Static);
  auto& box = Box(scene, "Box", {100, 0}, {40, 20}, false, &board);
  box.set_local_rotation(90);  // 20 wide, 40 tall on screen
  engine.Tick();

  const Vec2 centre = ball.world_position().xy();
  EXPECT_NEAR(centre.x, 0.1F - 509 * s, 1e-5);
  const float r = 14 * s;
  // Just inside and just outside the rim, at 0.9 and 1.1 of the scaled radius; an unscaled radius
  // of 14 would contain both.
  EXPECT_NE(world.OverlapPoint(centre + Vec2{0.9F * r, 0}), nullptr);
  EXPECT_EQ(world.OverlapPoint(centre + Vec2{1.1F * r, 0}), nullptr);
  const Vec2 box_centre = box.world_position().xy();
  // After the turn the box reaches 20 board units up and 10 sideways, so 19 up is inside and 11
  // sideways is outside. Without the rotation both answers would be the other way round.
  EXPECT_NE(world.OverlapPoint(box_centre + Vec2{0, 19 * s}), nullptr);
  EXPECT_EQ(world.OverlapPoint(box_centre + Vec2{11 * s, 0}), nullptr);

  // Starts one unit left of the centre, so it meets the rim at 1 - r, and the normal points back
  // at the start.
  auto hit = world.Raycast(centre + Vec2{-1, 0}, {1, 0}, 2);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, ball.GetComponent<ep::Collider>());
  EXPECT_NEAR(hit->distance, 1 - r, 1e-4);
  EXPECT_NEAR(hit->normal.x, -1, 1e-4);

  board.set_local_scale({2 * s, 2 * s, 1});  // growing the board grows the shapes at the next tick
  engine.Tick();
  // At twice the scale the radius is 2r, so a point at 1.5r, outside before, is now inside.
  EXPECT_NE(world.OverlapPoint(ball.world_position().xy() + Vec2{1.5F * r, 0}), nullptr);

  board.set_local_position({0.5F, 0.5F, 0});  // moving the board carries its colliders
  const Vec2 box_before = box_centre;
  engine.Tick();
  EXPECT_EQ(world.OverlapPoint(box_before), nullptr);
  // The box centre is now at x = 0.5 + 100 * 2s = 0.8125, y = 0.5.
  EXPECT_EQ(world.OverlapPoint(box.world_position().xy()), box.GetComponent<ep::Collider>());
}

TEST_F(PhysicsBodies, QueriesSkipTriggersUnlessAsked) {
  Box(scene, "Lamp", {0, 0}, {0.2F, 0.2F}, true);
  Pin(scene, {0, -0.5F});
  engine.Tick();
  // The ray falls from y = 1 through the lamp to the pin at -0.5. The lamp is a trigger, so the
  // plain query passes through it; the second one stops at its top edge, y = 0.1, after 0.9.
  auto solid = world.Raycast({0, 1}, {0, -1}, 5);
  ASSERT_TRUE(solid.has_value());
  EXPECT_EQ(solid->collider->node().name(), "dot");
  auto any = world.Raycast({0, 1}, {0, -1}, 5, /*include_triggers=*/true);
  ASSERT_TRUE(any.has_value());
  EXPECT_EQ(any->collider->node().name(), "Lamp");
  EXPECT_NEAR(any->distance, 0.9F, 1e-4);
  EXPECT_EQ(world.OverlapPoint({0, 0}, false), nullptr);
  EXPECT_FALSE(world.Raycast({0, 1}, {0, 0}, 5).has_value()) << "no direction, no ray";
}

TEST_F(PhysicsBodies, ForcesImpulsesAndVelocitiesAreInWorldUnits) {
  world.set_gravity({0, 0});
  auto& ball = Ball(scene, {0, 0});
  auto& body = BodyOf(ball);
  // A mass other than 1 shows that impulses and forces are divided by it.
  body.set_mass(2);
  engine.Tick();

  body.AddImpulse({1, 0});  // 1 kg*unit/s on 2 kg
  // Read before any tick: an impulse changes the velocity at once, by 1 / 2 = 0.5.
  EXPECT_NEAR(body.velocity().x, 0.5F, 1e-5);
  body.set_velocity({0, 0});
  body.AddForce({0, 6});  // 3 units/s^2 for one tick
  engine.Tick();
  EXPECT_NEAR(body.velocity().y, 3.0F / 60.0F, 1e-5);
  // Half of 3 / 3600 is about 0.0004. One whole step that raised the velocity first and then moved
  // would give 0.0008, outside the tolerance of 0.0001.
  EXPECT_NEAR(ball.world_position().y, 0.5F * 3.0F / 3600.0F, 1e-4) << "about a t^2 / 2 in world units";
  engine.Tick();
  EXPECT_NEAR(body.velocity().y, 3.0F / 60.0F, 1e-5) << "a force lasts one tick";

  world.set_gravity({0, -9.81F});
  body.set_velocity({0, 0});
  body.set_gravity_scale(0.5F);
  engine.Tick();
  // Half of 9.81 over 1/60 s, about -0.082, starting from rest.
  EXPECT_NEAR(body.velocity().y, -9.81F * 0.5F / 60.0F, 1e-4);
}

TEST_F(PhysicsBodies, MovingANodeTeleportsItsBodyAndKeepsTheVelocity) {
  world.set_gravity({0, 0});
  auto& board = scene.CreateNode("Board");
  board.set_local_scale({0.5F, 0.5F, 1});
  auto& ball = Ball(scene, {0, 0}, 0.04F, &board);
  auto& body = BodyOf(ball);
  body.set_velocity({1, 0});
  engine.Tick();
  // The velocity is in world units: the board's scale of 0.5 must not halve the way travelled.
  EXPECT_NEAR(ball.world_position().x, 1.0F / 60.0F, 1e-5);

  // The game resets the ball as node code does, in the board's local frame.
  ball.set_local_position({-1, 0.5F, 0});
  engine.Tick();
  // Local (-1, 0.5) under a scale of 0.5 is world (-0.5, 0.25). The tick first takes over the
  // node's new place and then moves the body on by 1/60 with the velocity it had.
  EXPECT_NEAR(body.position().x, -0.5F + 1.0F / 60.0F, 1e-5);
  EXPECT_NEAR(body.position().y, 0.25F, 1e-5);
  EXPECT_NEAR(body.velocity().x, 1, 1e-5);

  // The explicit form moves the body at once.
  body.Teleport({2, 2, 0});
  // No tick in between: the body, the node and the queries must all know the new place already.
  EXPECT_NEAR(body.position().x, 2, 1e-5);
  EXPECT_NEAR(ball.world_position().y, 2, 1e-5);
  EXPECT_EQ(world.OverlapPoint({2, 2}), ball.GetComponent<ep::Collider>());

  // A static collider moved by the game (the bonus target) moves too, and
  // a ball resting inside it hears the move.
  auto& target = Box(scene, "Target", {5, 5}, {0.2F, 0.2F}, true);
  auto& resting = Ball(scene, {-3, 0});
  auto& probe = resting.AddComponent<Probe>();
  // The ball has to be asleep for the next step to mean anything: the trigger that arrives on top
  // of it must still be reported to a body that is not moving.
  BodyOf(resting).set_sleeping_allowed(true);
  engine.RunTicks(60);  // long enough to fall asleep
  EXPECT_FALSE(BodyOf(resting).IsAwake());
  target.set_local_position({-3, 0, 0});
  engine.Tick();
  EXPECT_EQ(probe.trigger_enters, 1);
  // This time the ball jumps and the trigger stays, the reverse of the move before.
  resting.set_local_position({-6, 0, 0});  // and a teleport out of it is an exit
  engine.Tick();
  EXPECT_EQ(probe.trigger_exits, 1);
}

TEST_F(PhysicsBodies, KinematicPusherMovesExactlyAndPushesTheBall) {
  auto& floor = Box(scene, "Floor", {0, -0.05F}, {2, 0.1F});
  (void)floor;
  auto& ball = Ball(scene, {0.1F, 0.02F});
  auto& pusher = Box(scene, "Pusher", {-0.1F, 0.05F}, {0.05F, 0.1F});
  auto& body = pusher.AddComponent<ep::Rigidbody>(ep::BodyType::Kinematic);
  engine.RunTicks(10);
  EXPECT_EQ(pusher.world_position().x, -0.1F) << "a kinematic body without a move stays put";

  // The same float goes to MovePosition and to the check, so rounding in the sum cannot make them
  // differ. After 60 steps of 0.005 it is near 0.2, past where the ball began.
  float target = -0.1F;
  for (int i = 0; i < 60; ++i) {
    target += 0.005F;
    body.MovePosition({target, 0.05F});
    engine.Tick();
    ASSERT_FLOAT_EQ(pusher.world_position().x, target) << "arrives exactly, tick " << i;
  }
  EXPECT_GT(ball.world_position().x, 0.15F) << "the ball was pushed along";
  // The pusher's front face is 0.025 ahead of its centre, so 0.06 leaves the ball little room to
  // have been flung away.
  EXPECT_LT(ball.world_position().x - target, 0.06F) << "and stayed in front of the pusher";
  // Read right after the last tick, with none in between: the speed needed for the move is already
  // gone.
  EXPECT_EQ(body.velocity().x, 0.0F) << "a move lasts one tick";
}

TEST_F(PhysicsBodies, EnablingDisablingAndDestroyingAddAndRemoveBodies) {
  auto& lamp = Box(scene, "Lamp", {0, 0}, {0.3F, 0.3F}, true);
  auto& lamp_probe = lamp.AddComponent<Probe>();
  auto& ball = Ball(scene, {0, 0});
  // Without gravity the ball stays inside the lamp, so only the deactivation can cause the exit.
  BodyOf(ball).set_gravity_scale(0);
  engine.Tick();
  ASSERT_EQ(world.body_count(), 2);
  ASSERT_EQ(lamp_probe.trigger_enters, 1);

  ball.SetActive(false);
  // Deactivation removes the body at once, while the exit is looked for after the next tick.
  EXPECT_EQ(world.body_count(), 1);
  EXPECT_FALSE(BodyOf(ball).in_world());
  EXPECT_FALSE(ball.GetComponent<ep::Collider>()->in_world());
  engine.Tick();
  EXPECT_EQ(lamp_probe.trigger_exits, 1) << "leaving the world is an exit";

  // Moved while it has no body in the world, so the new place can only be read from the node on
  // the way back in.
  ball.set_local_position({1, 0, 0});
  ball.SetActive(true);
  EXPECT_EQ(world.body_count(), 2);
  EXPECT_NEAR(BodyOf(ball).position().x, 1, 1e-6) << "comes back where its node is";

  // A disabled Rigidbody takes its colliders along; a destroyed one leaves them static.
  BodyOf(ball).set_enabled(false);
  EXPECT_EQ(world.body_count(), 1);
  EXPECT_FALSE(ball.GetComponent<ep::Collider>()->in_world());
  BodyOf(ball).set_enabled(true);
  EXPECT_EQ(ball.GetComponent<ep::Collider>()->attached_rigidbody(), &BodyOf(ball));
  // Unlike disabling, this leaves the collider in the world: it turns static and joins the body
  // that already holds the lamp, which is why the count below is 1 and not 2.
  scene.Destroy(BodyOf(ball));
  engine.Tick();
  EXPECT_EQ(ball.GetComponent<ep::Rigidbody>(), nullptr);
  EXPECT_TRUE(ball.GetComponent<ep::Collider>()->in_world());
  EXPECT_EQ(ball.GetComponent<ep::Collider>()->attached_rigidbody(), nullptr);
  EXPECT_EQ(world.body_count(), 1) << "static colliders under one parent share one body";

  scene.Destroy(ball);
  engine.Tick();
  // Still 1, because the lamp keeps the shared body; the overlap check shows that the ball's shape
  // has left it.
  EXPECT_EQ(world.body_count(), 1);
  EXPECT_EQ(world.OverlapPoint({1, 0}), nullptr);
  // A pin moved under another parent whose old parent is then destroyed.
  auto& old_parent = scene.CreateNode("Old");
  old_parent.set_local_position({4, -4, 0});
  auto& new_parent = scene.CreateNode("New");
  new_parent.set_local_position({-2, 0, 0});
  auto& pin = Pin(scene, {0, 0}, 0.01F, &old_parent);
  engine.Tick();
  // Has to come before the Destroy, which would otherwise take the pin along. The pin keeps its
  // local (0, 0) and so lands on the new parent at (-2, 0).
  pin.SetParent(&new_parent);
  scene.Destroy(old_parent);
  engine.RunTicks(2);
  EXPECT_EQ(world.OverlapPoint({-2, 0}), pin.GetComponent<ep::Collider>());
  EXPECT_EQ(world.OverlapPoint({4, -4}), nullptr);

  // A Rigidbody added to a node that already has a collider takes it over.
  auto& late = Pin(scene, {3, 3});
  const int bodies = world.body_count();
  late.AddComponent<ep::Rigidbody>();
  // The collider moves to a body of its own, and the static body it leaves still holds the lamp,
  // so the count rises by exactly one.
  EXPECT_EQ(world.body_count(), bodies + 1);
  EXPECT_NE(late.GetComponent<ep::Collider>()->attached_rigidbody(), nullptr);
}

TEST_F(PhysicsBodies, TemplatesStayOutUntilClonedAndAWorldAdoptsWhatIsAlreadyLive) {
  engine::Node& stage = engine.templates().Create("Stage/Test");
  Pin(scene, {0, 0}, 0.01F, &stage);
  Ball(scene, {0, 0.2F}, 0.02F, &stage);
  EXPECT_EQ(world.body_count(), 0) << "templates are inactive";
  auto& copy = scene.Instantiate(stage, scene.root());
  copy.SetActive(true);
  // One body for the pin and one for the ball, there as soon as the copy is active and before any
  // tick.
  EXPECT_EQ(world.body_count(), 2);
  auto* ball = copy.Find("Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(BodyOf(*ball).in_world());
  EXPECT_FALSE(BodyOf(*stage.Find("Ball")).in_world());

  testing_support::LogCapture quiet;  // "no PhysicsWorld yet" is reported once per run
  engine::Engine other;
  Pin(other.scene(), {0, 0});
  Ball(other.scene(), {0, 1});
  // Built after its nodes, so it has to find the colliders and bodies that are already live in the
  // scene.
  ep::PhysicsWorld late(other);
  EXPECT_EQ(late.body_count(), 2);
  EXPECT_EQ(ep::PhysicsWorld::For(other.scene()), &late);
}

TEST_F(PhysicsBodies, BadShapesAreReportedAndStayOutUntilFixed) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    // Each lambda spells out its return type; a deduced one would be a copy of the collider
    // instead of a reference to it.
    std::function<ep::Collider&(engine::Node&)> make;
    // Casts to the type that make has just added, so the two functions of a case must stay a pair.
    std::function<void(ep::Collider&)> fix;
  };
  const std::vector<Case> cases = {
      {"zero radius", [](engine::Node& n) -> ep::Collider& { return n.AddComponent<ep::CircleCollider>(0.0F); },
       [](ep::Collider& c) { static_cast<ep::CircleCollider&>(c).set_radius(0.1F); }},
      {"nan radius", [nan](engine::Node& n) -> ep::Collider& { return n.AddComponent<ep::CircleCollider>(nan); },
       [](ep::Collider& c) { static_cast<ep::CircleCollider&>(c).set_radius(0.1F); }},
      {"flat box", [](engine::Node& n) -> ep::Collider& { return n.AddComponent<ep::BoxCollider>(Vec2{1, 0}); },
       [](ep::Collider& c) { static_cast<ep::BoxCollider&>(c).set_size({1, 1}); }},
      {"one-point chain",
       [](engine::Node& n) -> ep::Collider& {
         return n.AddComponent<ep::ChainCollider>(std::vector<Vec2>{{0, 0}}, true);
       },
       [](ep::Collider& c) { static_cast<ep::ChainCollider&>(c).set_points({{0, 0}, {1, 0}, {1, 1}}); }},
      {"nan chain point",
       [nan](engine::Node& n) -> ep::Collider& {
         return n.AddComponent<ep::ChainCollider>(std::vector<Vec2>{{0, 0}, {nan, 1}}, false);
       },
       [](ep::Collider& c) { static_cast<ep::ChainCollider&>(c).set_points({{0, 0}, {1, 0}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::LogCapture capture;
    auto& node = scene.CreateNode(c.name);
    ep::Collider& collider = c.make(node);
    // Checked before the tick: a bad shape is refused as it is added, and the setter in fix brings
    // the collider in just as directly.
    EXPECT_FALSE(collider.in_world());
    EXPECT_EQ(capture.Count(engine::log::Severity::Warning, c.name), 1) << "names the node";
    engine.Tick();
    EXPECT_EQ(capture.Count(engine::log::Severity::Warning), 1) << "reported once, not every tick";
    c.fix(collider);
    EXPECT_TRUE(collider.in_world());
    scene.Destroy(node);
    engine.Tick();
  }

  testing_support::LogCapture capture;
  auto& ball = Ball(scene, {0, 0});
  // Both setters refuse the value with one warning each and keep what was there: velocity 0 and
  // mass 1.
  BodyOf(ball).set_velocity({nan, 0});
  BodyOf(ball).set_mass(0);
  EXPECT_EQ(capture.Count(engine::log::Severity::Warning), 2);
  EXPECT_EQ(BodyOf(ball).velocity().x, 0.0F);
  EXPECT_EQ(BodyOf(ball).mass(), 1.0F);
}

TEST_F(PhysicsBodies, OverlappingBulletsAreSweptAsOrdinaryBodiesUntilTheyPart) {
  world.set_gravity({0, 0});
  testing_support::LogCapture capture;
  auto& first = Ball(scene, {0, 0});
  // Only 0.01 apart, the two overlap from the start, and the warning comes when the second is
  // placed.
  auto& second = Ball(scene, {0.01F, 0});
  EXPECT_EQ(capture.Count(engine::log::Severity::Warning, "Place bullets apart"), 1);
  BodyOf(second).set_velocity({3, 0});
  BodyOf(first).set_velocity({-3, 0});
  // Half a second at 3 units a second each way would part them by about 3 units if nothing held
  // them; the check asks for more than 0.5.
  engine.RunTicks(30);
  EXPECT_GT(second.world_position().x - first.world_position().x, 0.5F) << "they did not lock together";
  // The setting itself is untouched; only the sweeping differs while they overlap.
  EXPECT_TRUE(BodyOf(second).bullet());
  EXPECT_EQ(capture.Count(engine::log::Severity::Warning), 1);
}

TEST_F(PhysicsBodies, RestitutionDecidesTheBounce) {
  for (float bounciness : {0.0F, 0.8F}) {
    SCOPED_TRACE(bounciness);
    auto& floor = Box(scene, "Floor", {0, -0.05F}, {1, 0.1F});
    auto& ball = Ball(scene, {0, 0.5F});
    auto material = std::make_shared<ep::PhysicsMaterial>();
    material->bounciness = bounciness;
    ball.GetComponent<ep::Collider>()->set_material(material);
    float highest_after_bounce = 0;
    bool bounced = false;
    for (int i = 0; i < 90; ++i) {
      engine.Tick();
      // Heights count only from the first upward motion, or the drop from 0.5 would itself be the
      // highest point.
      if (BodyOf(ball).velocity().y > 0) bounced = true;
      if (bounced) highest_after_bounce = std::max(highest_after_bounce, ball.world_position().y);
    }
    // An ideal bounce returns the square of the bounciness: 0.8 * 0.8 * 0.5 = 0.32, a little above
    // the bound of 0.25. With 0 the ball should barely leave the floor.
    if (bounciness == 0.0F)
      EXPECT_LT(highest_after_bounce, 0.03F);
    else
      EXPECT_GT(highest_after_bounce, 0.25F);
    // Clears both nodes, and the tick carries it out, so the next round does not meet this floor
    // and ball.
    scene.Destroy(floor);
    scene.Destroy(ball);
    engine.Tick();
  }
}

}  // namespace
