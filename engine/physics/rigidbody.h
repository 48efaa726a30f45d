#pragma once
// A body that moves: dynamic (gravity, forces, contacts), kinematic (moved by
// the game, pushes dynamic bodies, nothing pushes it) or static. Its shapes
// are the colliders on its node and on the nodes below it that have no
// Rigidbody of their own.
//
// Units: world units for positions, velocities (per second), forces
// (kg x world units / s^2) and impulses (kg x world units / s); degrees for
// rotations and degrees per second for angular velocity; mass in kg.
//
// Bodies follow their node: after each physics phase the world writes the
// node's world position and rotation from every moving body; before it, a
// node that the game has moved (set_local_position, a reset to the shoot
// point) takes its body along, keeping the body's velocity.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/component.h"

class b2Body;

namespace engine::physics {

class Collider;
class PhysicsWorld;

enum class BodyType { Static, Kinematic, Dynamic };

namespace detail {
// What the world keeps on a body while it is in the world; a copy starts out
// of any world.
struct BodyLink {
  BodyLink() = default;
  BodyLink(const BodyLink& /*other*/) {}
  BodyLink& operator=(const BodyLink&) = delete;
  void Reset() {
    world = nullptr;
    body = nullptr;
    colliders.clear();
    move_pending = move_rotates = bullet_deferred = false;
    synced_epoch = parent_pose_epoch = 0;
    pose_parent = nullptr;
  }

  PhysicsWorld* world = nullptr;
  b2Body* body = nullptr;
  std::vector<Collider*> colliders;  // attached, in attach order
  Vec2 synced_position{};            // node world position at the last sync
  float synced_rotation = 0;         // node world rotation (degrees) at the last sync
  // Node::PoseEpoch() when the node and its colliders' nodes last matched the
  // body and its shapes (0: compare them): a node whose latest stamp is not
  // later has not moved since, so the tick need not compute its pose.
  std::uint64_t synced_epoch = 0;
  // The parent node's pose as the world computes it, kept while no stamp
  // from the parent up is later than parent_pose_epoch: a body's parents
  // rarely move, and the pose of the body is one product more.
  const Node* pose_parent = nullptr;
  std::uint64_t parent_pose_epoch = 0;
  Mat4 parent_world{};
  float parent_rotation = 0;
  Vec3 parent_scale{1, 1, 1};
  bool move_pending = false;         // MovePosition/MoveRotation this tick
  Vec2 move_target{};
  float move_rotation = 0;
  bool move_rotates = false;
  bool bullet_deferred = false;      // a bullet that overlapped another bullet when placed
};
}  // namespace detail

class Rigidbody final : public Component {
  MARBLE_COMPONENT(Rigidbody)

 public:
  Rigidbody() = default;
  explicit Rigidbody(BodyType type) : type_(type) {}
  Rigidbody(const Rigidbody& other) = default;
  ~Rigidbody() override;

  BodyType type() const { return type_; }
  void set_type(BodyType type);

  // World units per second. Setting a velocity wakes the body.
  Vec2 velocity() const;
  void set_velocity(Vec2 velocity);
  float angular_velocity() const;  // degrees per second, counter-clockwise
  void set_angular_velocity(float degrees_per_second);

  float gravity_scale() const { return gravity_scale_; }
  void set_gravity_scale(float scale);
  // The whole body's mass in kg, whatever the size of its colliders (1 by
  // default); its rotational inertia follows from the shapes.
  float mass() const { return mass_; }
  void set_mass(float kg);
  // Velocity lost per second, as a fraction (0 = none).
  float linear_damping() const { return linear_damping_; }
  void set_linear_damping(float damping);
  float angular_damping() const { return angular_damping_; }
  void set_angular_damping(float damping);
  // Continuous collision against other moving bodies too (against static
  // and kinematic ones Box2D always sweeps). The ball is a bullet. Two
  // bullets must never be placed overlapping: the world then sweeps the later
  // one as an ordinary body until they have parted, and logs a warning.
  bool bullet() const { return bullet_; }
  void set_bullet(bool bullet);
  bool sleeping_allowed() const { return sleeping_allowed_; }
  void set_sleeping_allowed(bool allowed);
  bool fixed_rotation() const { return fixed_rotation_; }
  void set_fixed_rotation(bool fixed);

  bool IsAwake() const;
  void WakeUp();

  // Where the body is now, in world units and degrees (the node's values
  // while the body is out of the world).
  Vec2 position() const;
  float rotation() const;

  // Puts the node and its body at `world_position` at once (the velocity is
  // kept). Moving the node itself does the same at the next physics phase.
  void Teleport(Vec3 world_position);
  // Kinematic bodies: travel to the target during the next physics phase,
  // pushing what is in the way, and arrive exactly there. Other types jump
  // there at once.
  void MovePosition(Vec2 world_position);
  void MoveRotation(float degrees);
  // A force acting through the centre of mass for the next physics phase.
  void AddForce(Vec2 force);
  // A change of momentum at once.
  void AddImpulse(Vec2 impulse);

  // True while it has a body in a physics world.
  bool in_world() const { return link_.body != nullptr; }
  const std::vector<Collider*>& colliders() const { return link_.colliders; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  BodyType type_ = BodyType::Dynamic;
  Vec2 velocity_{};               // used while out of the world, given to a new body
  float angular_velocity_ = 0;    // degrees per second, likewise
  float gravity_scale_ = 1.0F;
  float mass_ = 1.0F;
  float linear_damping_ = 0.0F;
  float angular_damping_ = 0.0F;
  bool bullet_ = false;
  bool sleeping_allowed_ = true;
  bool fixed_rotation_ = false;
  detail::BodyLink link_;
};

}  // namespace engine::physics
