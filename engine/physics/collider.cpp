/*
 * Passes changes on a collider to the physics world that holds it. Enabling looks up the scene's
 * world and asks it for a place; disabling, destroying and the destructor give the place back. The
 * setters store a value and tell the world only when link_.world is set, so a collider outside a
 * world just keeps it. Changes of shape, offset or trigger flag rebuild the fixtures, while
 * friction, restitution and material go through RefreshMaterial.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"

namespace engine::physics {
namespace {

// Creation order of every collider in the run; copies get a number of their
// own, so a cloned board orders its events by the order of the clone.
std::uint64_t next_serial = 1;
// Shared by all colliders and never set back, so many colliders without a world log one warning,
// not one each.
bool no_world_reported = false;

bool Accept(const Collider& c, bool ok, std::string_view what) {
  if (!ok) log::Warning(fmt::format("{} on {}: {}; the old value stays", c.TypeName(), c.node().Path(), what));
  return ok;
}

}  // namespace

Collider::Collider(ShapeKind kind) : kind_(kind), serial_(next_serial++) {}

// link_ is not in the list, so it starts empty: the copy holds no world or fixtures, and
// destroying it leaves the original's place alone.
Collider::Collider(const Collider& other)
    : Component(other),
      kind_(other.kind_),
      serial_(next_serial++),
      is_trigger_(other.is_trigger_),
      friction_(other.friction_),
      restitution_(other.restitution_),
      material_(other.material_),
      offset_(other.offset_) {}

// The world keeps raw pointers to its colliders, so one that is still linked must leave before its
// memory goes.
Collider::~Collider() {
  if (link_.world) link_.world->RemoveCollider(*this);
}

void Collider::OnEnable() {
  PhysicsWorld* world = PhysicsWorld::For(scene());
  if (!world) {
    if (!no_world_reported)
      log::Warning(fmt::format("{} on {} became active but its scene has no PhysicsWorld; create one "
                               "(PhysicsWorld world(engine)) before or after the scene is built",
                               TypeName(), node().Path()));
    no_world_reported = true;
    return;
  }
  world->Rehome(*this);
}

void Collider::OnDisable() {
  if (link_.world) link_.world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (link_.world) link_.world->RemoveCollider(*this);
}

void Collider::Refresh() {
  PhysicsWorld* world = link_.world ? link_.world : PhysicsWorld::For(scene());
  if (!world) return;
  // The body is settled first, because the fixtures are built in that body's frame.
  world->Rehome(*this);
  world->RebuildFixtures(*this);
}

void Collider::ShapeChanged() {
  if (link_.world) link_.world->RebuildFixtures(*this);
}

void Collider::set_trigger(bool trigger) {
  // Setting the same flag again costs no rebuild; the other shape setters rebuild even for an
  // equal value.
  if (is_trigger_ == trigger) return;
  is_trigger_ = trigger;
  ShapeChanged();
}

void Collider::set_friction(float friction) {
  if (!Accept(*this, std::isfinite(friction) && friction >= 0.0F, "friction must be 0 or more")) return;
  friction_ = friction;
  if (link_.world) link_.world->RefreshMaterial(*this);
}

void Collider::set_restitution(float restitution) {
  if (!Accept(*this, std::isfinite(restitution) && restitution >= 0.0F, "restitution must be 0 or more")) return;
  restitution_ = restitution;
  if (link_.world) link_.world->RefreshMaterial(*this);
}

void Collider::set_material(std::shared_ptr<const PhysicsMaterial> material) {
  // Null skips the check and clears the material, so friction_ and restitution_ count again.
  if (material && !Accept(*this,
                          std::isfinite(material->friction) && material->friction >= 0.0F &&
                              std::isfinite(material->bounciness) && material->bounciness >= 0.0F,
                          "a material needs friction and bounciness of 0 or more"))
    return;
  material_ = std::move(material);
  if (link_.world) link_.world->RefreshMaterial(*this);
}

void Collider::set_offset(Vec2 offset) {
  if (!Accept(*this, std::isfinite(offset.x) && std::isfinite(offset.y), "an offset must be finite")) return;
  offset_ = offset;
  ShapeChanged();
}

void CircleCollider::set_radius(float radius) {
  radius_ = radius;  // a bad radius is reported when the shape is built
  ShapeChanged();
}

void BoxCollider::set_size(Vec2 size) {
  size_ = size;
  ShapeChanged();
}

void ChainCollider::set_points(std::vector<Vec2> points) {
  points_ = std::move(points);
  ShapeChanged();
}

void ChainCollider::set_loop(bool loop) {
  loop_ = loop;
  ShapeChanged();
}

}  // namespace engine::physics
