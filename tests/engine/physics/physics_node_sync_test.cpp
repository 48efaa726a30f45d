// The world compares static shapes with their nodes only when something in
// the node's chain was written since the last tick. Every way a pin's place
// can change must still move its shape: a stale one would be hit where the
// pin no longer is.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/engine/physics/physics_test_support.h"

namespace {

using namespace physics_test;

struct Board {
  Board() {
    holder = &scene.CreateNode("holder");
    group = &scene.CreateNode("group", holder);
    pin = &Pin(scene, {0.3F, 0.2F}, 0.02F, group);
    for (int i = 0; i < 5; ++i) Pin(scene, {-0.3F, 0.1F * static_cast<float>(i)}, 0.01F, group);
    other_group = &scene.CreateNode("other");
    other_group->set_local_position({0.5F, 0, 0});
    engine.RunTicks(3);  // several quiet ticks: nothing compared since
  }
  // Where the pin's node is now, in the world.
  engine::Vec2 PinAt() const { return pin->world_position().xy(); }
  ep::Collider* At(engine::Vec2 p) const { return world.OverlapPoint(p); }

  engine::Engine engine;
  engine::Scene& scene = engine.scene();
  ep::PhysicsWorld world{engine};
  engine::Node* holder = nullptr;
  engine::Node* group = nullptr;
  engine::Node* pin = nullptr;
  engine::Node* other_group = nullptr;
};

TEST(PhysicsNodeSync, EveryWayAStaticPinMovesMovesItsShape) {
  struct Case {
    const char* what;
    std::function<void(Board&)> change;
    std::function<void(Board&)> before = [](Board&) {};  // what the board went through first
  };
  const std::vector<Case> cases = {
      {"its local position", [](Board& b) { b.pin->set_local_position({0.1F, -0.2F, 0}); }},
      {"its world position", [](Board& b) { b.pin->set_world_position({-0.1F, 0.4F, 0}); }},
      {"its transform reset", [](Board& b) { b.pin->ResetLocalTransform(); }},
      {"its parent moved", [](Board& b) { b.group->set_local_position({0.2F, 0.1F, 0}); }},
      {"its grandparent moved", [](Board& b) { b.holder->set_local_position({-0.2F, -0.3F, 0}); }},
      {"its grandparent turned", [](Board& b) { b.holder->set_local_rotation(90); }},
      {"its parent scaled", [](Board& b) { b.group->set_local_scale({2, 2, 1}); }},
      {"moved under another parent", [](Board& b) { b.pin->SetParent(b.other_group); }},
      {"moved back from another parent", [](Board& b) { b.pin->SetParent(b.group); },
       [](Board& b) {
         b.pin->SetParent(b.other_group);
         b.engine.RunTicks(2);
         b.other_group->set_local_position({-0.4F, -0.3F, 0});
         b.engine.RunTicks(2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    c.before(b);
    const engine::Vec2 before = b.PinAt();
    ASSERT_EQ(b.At(before), b.pin->GetComponent<ep::Collider>());
    c.change(b);
    const engine::Vec2 after = b.PinAt();
    ASSERT_GT((after - before).Length(), 0.05F) << "the case does not move the pin";
    b.engine.Tick();
    EXPECT_EQ(b.At(after), b.pin->GetComponent<ep::Collider>()) << "the shape is not where the node is";
    EXPECT_NE(b.At(before), b.pin->GetComponent<ep::Collider>()) << "the shape stayed where the node was";
  }
}

// A body's pose is taken again only when a stamp on its chain (or on one of
// its colliders' nodes) is later than its last sync; its parent's pose is
// kept between moves. Every write that moves the body or its shape must
// still reach Box2D after quiet ticks.
TEST(PhysicsNodeSync, EveryWayABodyOrItsShapeMovesReachesBox2D) {
  struct Rig {
    Rig() {
      holder = &scene.CreateNode("holder");
      parent = &scene.CreateNode("parent", holder);
      body_node = &scene.CreateNode("body", parent);
      body_node->set_local_position({0.1F, 0.1F, 0});
      body_node->AddComponent<ep::Rigidbody>(ep::BodyType::Kinematic);
      // The shape sits on a child node, off the body's own place.
      shape = &scene.CreateNode("shape", body_node);
      shape->set_local_position({0.2F, 0, 0});
      shape->AddComponent<ep::CircleCollider>(0.03F);
      other = &scene.CreateNode("other");
      other->set_local_position({-0.5F, -0.2F, 0});
      engine.RunTicks(3);
    }
    engine::Vec2 ShapeAt() const { return shape->world_position().xy(); }
    ep::Collider* At(engine::Vec2 p) const { return world.OverlapPoint(p); }
    engine::Engine engine;
    engine::Scene& scene = engine.scene();
    ep::PhysicsWorld world{engine};
    engine::Node *holder = nullptr, *parent = nullptr, *body_node = nullptr, *shape = nullptr, *other = nullptr;
  };
  struct Case {
    const char* what;
    std::function<void(Rig&)> change;
  };
  const std::vector<Case> cases = {
      {"the body's node moved", [](Rig& r) { r.body_node->set_local_position({-0.2F, 0.3F, 0}); }},
      {"the body's parent moved", [](Rig& r) { r.parent->set_local_position({0.3F, -0.2F, 0}); }},
      {"the body's grandparent turned", [](Rig& r) { r.holder->set_local_rotation(90); }},
      {"the body's parent scaled", [](Rig& r) { r.parent->set_local_scale({2, 2, 1}); }},
      {"the body moved under another parent", [](Rig& r) { r.body_node->SetParent(r.other); }},
      {"the shape's node moved", [](Rig& r) { r.shape->set_local_position({-0.2F, 0.1F, 0}); }},
      {"the shape's node turned about the body", [](Rig& r) { r.body_node->set_local_rotation(180); }},
      {"the body's node scaled", [](Rig& r) { r.body_node->set_local_scale({2, 2, 1}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    ep::Collider* collider = r.shape->GetComponent<ep::Collider>();
    const engine::Vec2 before = r.ShapeAt();
    ASSERT_EQ(r.At(before), collider);
    c.change(r);
    const engine::Vec2 after = r.ShapeAt();
    ASSERT_GT((after - before).Length(), 0.05F) << "the case does not move the shape";
    r.engine.Tick();
    EXPECT_EQ(r.At(after), collider) << "the shape is not where its node is";
    EXPECT_NE(r.At(before), collider) << "the shape stayed where its node was";
    r.engine.RunTicks(2);
    EXPECT_EQ(r.At(after), collider) << "the shape did not stay where its node is";
  }
}

}  // namespace
