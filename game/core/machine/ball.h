#pragma once
// The steel ball: a small random sideways kick at every pin it touches.
#include "engine/scenedata/component_table.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace game {

class Ball final : public engine::Component, public engine::physics::ContactListener {
  MARBLE_COMPONENT(Ball)

 public:
  float Streath = 0.1F;  // speed (world units per second) given after touching a pin
  engine::Ref<engine::physics::Rigidbody> rigbody;

  void OnCollisionEnter(const engine::physics::Collision& collision) override;
};

// Marks the pins of a group: with OverriderPhysicMat every collider in the
// group is named "dot" at first activation, so the ball knows them.
class DotGroup final : public engine::Component {
  MARBLE_COMPONENT(DotGroup)

 public:
  bool OverriderPhysicMat = false;
  void OnStart() override;
};

// A diagnostic volume: only logs what enters it.
class DotTrigger final : public engine::Component, public engine::physics::ContactListener {
  MARBLE_COMPONENT(DotTrigger)

 public:
  void OnTriggerEnter(engine::physics::Collider& other) override;
};

// A pusher volume that sets the ball's velocity.
class PushForce final : public engine::Component, public engine::physics::ContactListener {
  MARBLE_COMPONENT(PushForce)

 public:
  float f = 1.0F;  // speed given to the ball, world units per second
  void OnTriggerEnter(engine::physics::Collider& other) override;
};

MARBLE_SCENE_COMPONENT(Ball, (Streath, rigbody), ())
MARBLE_SCENE_COMPONENT(DotGroup, (OverriderPhysicMat), ())
MARBLE_SCENE_COMPONENT(DotTrigger, (), ())
MARBLE_SCENE_COMPONENT(PushForce, (f), ())

}  // namespace game
