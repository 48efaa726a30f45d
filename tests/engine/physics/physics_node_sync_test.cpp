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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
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

}  // namespace
