/*
 * Each builder creates a node, sets its position at z 0 before adding components, and returns the
 * node so a test can attach more to it. Ball gets a Rigidbody and a collider, Pin and Box a
 * collider alone. A Probe on a node counts the hooks it hears; several can share one log, which
 * then keeps the order of hooks across nodes.
 */
#pragma once
// Small builders for physics tests: a world on an engine, balls, pins and
// walls in world units, and a listener that writes what it hears.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace physics_test {

namespace ep = engine::physics;

// Writes "<node>:<hook>:<other node>" for every contact hook to a shared log.
class Probe final : public engine::Component, public ep::ContactListener {
  MARBLE_COMPONENT(Probe)

 public:
  explicit Probe(std::vector<std::string>* log = nullptr) : log_(log) {}
  void OnCollisionEnter(const ep::Collision& c) override {
    last = c;
    ++collision_enters;
    Write("enter", c.other_node());
  }
  void OnCollisionExit(const ep::Collision& c) override {
    ++collision_exits;
    Write("exit", c.other_node());
  }
  void OnTriggerEnter(ep::Collider& other) override {
    ++trigger_enters;
    Write("trigger_enter", other.node());
  }
  void OnTriggerExit(ep::Collider& other) override {
    ++trigger_exits;
    Write("trigger_exit", other.node());
  }

  // Set by collision enter alone, so it still describes the latest enter after the contact has
  // ended.
  ep::Collision last;
  int collision_enters = 0, collision_exits = 0, trigger_enters = 0, trigger_exits = 0;

 private:
  void Write(const char* hook, const engine::Node& other) {
    // With a Probe on a Ball that hits a Pin, the entry is "Ball:enter:dot".
    if (log_) log_->push_back(node().name() + ":" + hook + ":" + other.name());
  }
  // Not owned, so the vector must outlive the Probe's last hook; null turns off logging while the
  // counters still run.
  std::vector<std::string>* log_;
};

inline engine::Node& Ball(engine::Scene& scene, engine::Vec2 at, float radius = 0.02F, engine::Node* parent = nullptr) {
  auto& node = scene.CreateNode("Ball", parent);
  node.set_local_position({at.x, at.y, 0});
  auto& body = node.AddComponent<ep::Rigidbody>();
  body.set_bullet(true);
  node.AddComponent<ep::CircleCollider>(radius);
  return node;
}

inline engine::Node& Pin(engine::Scene& scene, engine::Vec2 at, float radius = 0.01F, engine::Node* parent = nullptr) {
  auto& node = scene.CreateNode("dot", parent);
  node.set_local_position({at.x, at.y, 0});
  node.AddComponent<ep::CircleCollider>(radius);
  return node;
}

inline engine::Node& Box(engine::Scene& scene, std::string name, engine::Vec2 at, engine::Vec2 size,
                         bool trigger = false, engine::Node* parent = nullptr) {
  auto& node = scene.CreateNode(std::move(name), parent);
  node.set_local_position({at.x, at.y, 0});
  node.AddComponent<ep::BoxCollider>(size).set_trigger(trigger);
  return node;
}

// Dereferences unchecked: the node must already have a Rigidbody, as Ball's nodes do.
inline ep::Rigidbody& BodyOf(engine::Node& node) { return *node.GetComponent<ep::Rigidbody>(); }

}  // namespace physics_test
