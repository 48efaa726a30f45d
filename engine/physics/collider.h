#pragma once
// Colliders: the shapes of the physics world, as components. A collider
// belongs to the nearest Rigidbody on its node or above it; with none it is
// static (a pin, a wall). Static colliders share one fixed Box2D body per
// parent node, so a board of pins is one body that follows the board node.
// A static collider whose own node moves is rebuilt in its new place: what
// touches it hears an exit and a new enter. Give a collider that moves often
// a kinematic Rigidbody instead.
//
// Sizes and offsets are in the node's local units; the world applies the
// node's world scale (lossy scale: the product of the scales up the tree) and
// then the physics scale. A circle takes the larger of the x and y scales.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/physics/physics_material.h"
#include "engine/scene/component.h"

class b2Body;
class b2Fixture;

namespace engine::physics {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct StaticGroup;

// What the world keeps on a collider while it is in the world. A copy (a
// template clone) starts out of any world.
struct ColliderLink {
  ColliderLink() = default;
  ColliderLink(const ColliderLink& /*other*/) {}
  ColliderLink& operator=(const ColliderLink&) = delete;
  void Reset() {
    world = nullptr;
    owner = nullptr;
    group = nullptr;
    fixtures.clear();
  }

  PhysicsWorld* world = nullptr;  // set while the collider has a place in a world
  Rigidbody* owner = nullptr;     // the body its fixtures are on; null when static
  StaticGroup* group = nullptr;   // static: the fixed body shared with its siblings
  std::vector<b2Fixture*> fixtures;
  float shape_transform[6] = {};  // node-to-body-frame transform the fixtures were built with
  // Static: the node's local transform the fixtures were built with.
  Vec3 synced_position{};
  float synced_rotation = 0;
  Vec3 synced_scale{};
  // The contact listeners of its node and then of its body's node, as of
  // Node::ComponentsEpoch() `listeners_epoch` with that body (0: not yet).
  std::vector<Ref<Component>> listeners;
  std::uint64_t listeners_epoch = 0;
  const Rigidbody* listeners_owner = nullptr;
};
}  // namespace detail

enum class ShapeKind { Circle, Box, Chain };

class Collider : public Component {
 public:
  ~Collider() override;

  ShapeKind shape_kind() const { return kind_; }

  // A trigger reports overlaps (OnTriggerEnter/Exit) and never pushes back.
  bool is_trigger() const { return is_trigger_; }
  void set_trigger(bool trigger);
  // Used when no material is set.
  float friction() const { return friction_; }
  void set_friction(float friction);
  float restitution() const { return restitution_; }
  void set_restitution(float restitution);
  // A shared material overrides friction and restitution; null clears it.
  const std::shared_ptr<const PhysicsMaterial>& material() const { return material_; }
  void set_material(std::shared_ptr<const PhysicsMaterial> material);
  float EffectiveFriction() const { return material_ ? material_->friction : friction_; }
  float EffectiveRestitution() const { return material_ ? material_->bounciness : restitution_; }
  // Centre of the shape in the node's local units.
  Vec2 offset() const { return offset_; }
  void set_offset(Vec2 offset);

  // The body it belongs to; null for a static collider or one out of the world.
  Rigidbody* attached_rigidbody() const { return link_.owner; }
  // True while its shapes are in a physics world.
  bool in_world() const { return !link_.fixtures.empty(); }
  // Creation order of colliders in this run: the stable key of event order.
  std::uint64_t serial() const { return serial_; }

  // Finds its Rigidbody again and rebuilds its shapes. Needed only after the
  // node was moved under another parent (SetParent) while it stayed active.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  explicit Collider(ShapeKind kind);
  Collider(const Collider& other);
  // Derived setters call this: the shapes are built again.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  ShapeKind kind_;
  std::uint64_t serial_;
  bool is_trigger_ = false;
  float friction_ = 0.4F;
  float restitution_ = 0.0F;
  std::shared_ptr<const PhysicsMaterial> material_;
  Vec2 offset_{};
  detail::ColliderLink link_;
};

class CircleCollider final : public Collider {
  MARBLE_COMPONENT(CircleCollider)

 public:
  CircleCollider() : Collider(ShapeKind::Circle) {}
  explicit CircleCollider(float radius) : Collider(ShapeKind::Circle), radius_(radius) {}
  // Local units.
  float radius() const { return radius_; }
  void set_radius(float radius);

 private:
  float radius_ = 0.5F;
};

class BoxCollider final : public Collider {
  MARBLE_COMPONENT(BoxCollider)

 public:
  BoxCollider() : Collider(ShapeKind::Box) {}
  explicit BoxCollider(Vec2 size) : Collider(ShapeKind::Box), size_(size) {}
  // Full width and height in local units.
  Vec2 size() const { return size_; }
  void set_size(Vec2 size);

 private:
  Vec2 size_{1.0F, 1.0F};
};

// A line through points, solid from both sides (walls, funnels, the board's
// outline) and smooth at its joints, so a rolling ball does not hop at each
// point. Open by default; a loop also joins the last point to the first.
// Points closer than Box2D's slop (0.005 physics units) to the previous one
// are skipped.
class ChainCollider final : public Collider {
  MARBLE_COMPONENT(ChainCollider)

 public:
  ChainCollider() : Collider(ShapeKind::Chain) {}
  ChainCollider(std::vector<Vec2> points, bool loop)
      : Collider(ShapeKind::Chain), points_(std::move(points)), loop_(loop) {}
  // Local units.
  const std::vector<Vec2>& points() const { return points_; }
  void set_points(std::vector<Vec2> points);
  bool loop() const { return loop_; }
  void set_loop(bool loop);

 private:
  std::vector<Vec2> points_;
  bool loop_ = false;
};

}  // namespace engine::physics
