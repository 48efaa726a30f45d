#pragma once
// How a component hears about contacts. Any engine::Component can also derive
// from ContactListener; the physics world then calls its hooks after each
// physics phase, never from inside Box2D's step:
//
//   class Ball final : public engine::Component, public engine::physics::ContactListener {
//     MARBLE_COMPONENT(Ball)
//    public:
//     void OnCollisionEnter(const engine::physics::Collision& c) override;
//   };
//
// A listener hears the contacts of the colliders on its own node and, when
// those colliders belong to a Rigidbody on another node (a parent), the
// listeners on the Rigidbody's node hear them too. Only live listeners
// (active and enabled) are called. Contacts are counted per pair of
// colliders: a ball rolling over two segments of one chain is one contact.
#include "engine/math/math.h"

namespace engine {
class Node;
}

namespace engine::physics {

class Collider;
class Rigidbody;

// One contact between two solid colliders, seen from one side. The pointers
// are valid for the duration of the call; keep a Ref to hold on to them.
struct Collision {
  Collider* collider = nullptr;        // the receiver's own collider
  Collider* other = nullptr;           // the collider it touched
  Rigidbody* other_rigidbody = nullptr;  // null when the other collider is static
  // World units. For an exit, or when Box2D reports no point, point is zero.
  Vec2 point{};
  // Unit vector from the other collider towards this one (the way the contact
  // pushes this body).
  Vec2 normal{};
  // This body's velocity minus the other's, in world units per second, taken
  // at the moment the contact began (before the solver reacted to it).
  Vec2 relative_velocity{};

  Node& other_node() const;
};

class ContactListener {
 public:
  virtual ~ContactListener() = default;
  // Two solid colliders began or stopped touching.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  // A trigger and another collider began or stopped overlapping. Both sides
  // hear it: the trigger's listeners get the entering collider, the entering
  // side's listeners get the trigger.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
};

}  // namespace engine::physics
