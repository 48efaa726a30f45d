/*
 * Keeps a body's settings in its own fields and passes each change on to the Box2D body or the
 * physics world while link_ points to one. Setters that take a number check it first, so a
 * rejected value leaves both the field and the body untouched. OnEnable joins the scene's world,
 * and OnDisable, OnDestroy and the destructor leave it. Kinematic moves are only recorded in
 * link_, for the world to carry out around its steps; other moves take effect at once.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <numbers>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"

namespace engine::physics {
namespace {

constexpr float kDegreesPerRadian = 180.0F / std::numbers::pi_v<float>;
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0F;

// NaN or infinity in either component fails the whole vector.
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Rejects a value the body cannot use, with the reason and the node.
bool Accept(const Rigidbody& rb, bool ok, std::string_view what) {
  if (!ok) log::Warning(fmt::format("Rigidbody on {}: {}; the old value stays", rb.node().Path(), what));
  return ok;
}

// One flag for all bodies: after the first warning, later ones without a world stay silent,
// whatever their scene.
bool no_world_reported = false;

}  // namespace

// The world lists bodies by raw pointer, so one destroyed while still linked has to be taken out
// here.
Rigidbody::~Rigidbody() {
  if (link_.world) link_.world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  PhysicsWorld* world = PhysicsWorld::For(scene());
  if (!world) {
    if (!no_world_reported)
      log::Warning(fmt::format("Rigidbody on {} became active but its scene has no PhysicsWorld; create one "
                               "(PhysicsWorld world(engine)) before or after the scene is built",
                               node().Path()));
    no_world_reported = true;
    return;
  }
  world->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (link_.world) link_.world->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
  // With no linked world the scene's is asked instead, so the colliders below still get re-homed.
  PhysicsWorld* world = link_.world ? link_.world : PhysicsWorld::For(scene());
  if (!world) return;
  world->RemoveBody(*this);
  // Its colliders that are still live have no body now: they become static.
  world->RehomeSubtree(node());
}

// The world is handed only this object, so the field has to be set before the call.
void Rigidbody::set_type(BodyType type) {
  type_ = type;
  if (link_.world) link_.world->ApplyBodySettings(*this);
}

Vec2 Rigidbody::velocity() const {
  if (!link_.body) return velocity_;
  const b2Vec2 v = link_.body->GetLinearVelocity();
  return {ToWorld(v.x), ToWorld(v.y)};
}

// The value is stored even without a body, for the next one to start with. With one it is scaled
// too: 7 world units per second become 140 in Box2D.
void Rigidbody::set_velocity(Vec2 velocity) {
  if (!Accept(*this, Finite(velocity), "a velocity must be finite")) return;
  velocity_ = velocity;
  if (!link_.body) return;
  link_.body->SetLinearVelocity({ToPhysics(velocity.x), ToPhysics(velocity.y)});
  link_.body->SetAwake(true);
}

float Rigidbody::angular_velocity() const {
  return link_.body ? link_.body->GetAngularVelocity() * kDegreesPerRadian : angular_velocity_;
}

void Rigidbody::set_angular_velocity(float degrees_per_second) {
  if (!Accept(*this, std::isfinite(degrees_per_second), "an angular velocity must be finite")) return;
  angular_velocity_ = degrees_per_second;
  if (!link_.body) return;
  link_.body->SetAngularVelocity(degrees_per_second * kRadiansPerDegree);
  link_.body->SetAwake(true);
}

void Rigidbody::set_gravity_scale(float scale) {
  if (!Accept(*this, std::isfinite(scale), "a gravity scale must be finite")) return;
  gravity_scale_ = scale;
  if (link_.body) link_.body->SetGravityScale(scale);
}

void Rigidbody::set_mass(float kg) {
  // The finite test is needed beside the comparison, since infinity is above 0.
  if (!Accept(*this, std::isfinite(kg) && kg > 0.0F, "a mass must be above 0")) return;
  mass_ = kg;
  if (link_.world) link_.world->ApplyMass(*this);
}

void Rigidbody::set_linear_damping(float damping) {
  if (!Accept(*this, std::isfinite(damping) && damping >= 0.0F, "a damping must be 0 or more")) return;
  linear_damping_ = damping;
  if (link_.body) link_.body->SetLinearDamping(damping);
}

void Rigidbody::set_angular_damping(float damping) {
  if (!Accept(*this, std::isfinite(damping) && damping >= 0.0F, "a damping must be 0 or more")) return;
  angular_damping_ = damping;
  if (link_.body) link_.body->SetAngularDamping(damping);
}

void Rigidbody::set_bullet(bool bullet) {
  bullet_ = bullet;
  if (link_.world) link_.world->ApplyBodySettings(*this);
}

void Rigidbody::set_sleeping_allowed(bool allowed) {
  sleeping_allowed_ = allowed;
  if (link_.body) link_.body->SetSleepingAllowed(allowed);
}

void Rigidbody::set_fixed_rotation(bool fixed) {
  fixed_rotation_ = fixed;
  if (link_.world) link_.world->ApplyBodySettings(*this);
}

bool Rigidbody::IsAwake() const { return link_.body && link_.body->IsAwake(); }

void Rigidbody::WakeUp() {
  if (link_.body) link_.body->SetAwake(true);
}

Vec2 Rigidbody::position() const {
  if (!link_.body) return node().world_position().xy();
  const b2Vec2 p = link_.body->GetPosition();
  return {ToWorld(p.x), ToWorld(p.y)};
}

// Without a body the local rotations up to the root are summed and not wrapped: 350 under a parent
// at 20 gives 370.
float Rigidbody::rotation() const {
  if (link_.body) return link_.body->GetAngle() * kDegreesPerRadian;
  float degrees = 0;
  for (const Node* n = &node(); n; n = n->parent()) degrees += n->local_rotation();
  return degrees;
}

void Rigidbody::Teleport(Vec3 world_position) {
  if (!Accept(*this, std::isfinite(world_position.x) && std::isfinite(world_position.y) &&
                         std::isfinite(world_position.z),
              "a teleport target must be finite"))
    return;
  if (link_.world)
    link_.world->TeleportBody(*this, world_position);
  else
    node().set_world_position(world_position);
}

void Rigidbody::MovePosition(Vec2 world_position) {
  if (!Accept(*this, Finite(world_position), "a move target must be finite")) return;
  // Only a kinematic body in the world can travel during the steps; the rest jump, keeping the
  // node's z.
  if (!link_.body || type_ != BodyType::Kinematic) {
    Teleport({world_position.x, world_position.y, node().world_position().z});
    return;
  }
  // A second call before the tick replaces the target, and a rotation already requested stays.
  link_.move_pending = true;
  link_.move_target = world_position;
}

void Rigidbody::MoveRotation(float degrees) {
  if (!Accept(*this, std::isfinite(degrees), "a rotation must be finite")) return;
  if (!link_.body || type_ != BodyType::Kinematic) {
    // The parents' share is taken off to get a local angle: 90 under parents at 30 and 15 is
    // stored as 45.
    float parent_rotation = 0;
    for (const Node* p = node().parent(); p; p = p->parent()) parent_rotation += p->local_rotation();
    node().set_local_rotation(degrees - parent_rotation);
    if (link_.world) link_.world->TeleportBody(*this, node().world_position());
    return;
  }
  // The world moves to move_target whenever a move is pending, so a rotation alone must aim at the
  // current position, or the body would head for an old target. A target already set by
  // MovePosition is kept.
  if (!link_.move_pending) link_.move_target = position();
  link_.move_pending = true;
  link_.move_rotates = true;
  link_.move_rotation = degrees;
}

// Nothing is stored without a body: the force is dropped. With one, a sleeping body is woken.
void Rigidbody::AddForce(Vec2 force) {
  if (!Accept(*this, Finite(force), "a force must be finite")) return;
  if (link_.body) link_.body->ApplyForceToCenter({ToPhysics(force.x), ToPhysics(force.y)}, true);
}

void Rigidbody::AddImpulse(Vec2 impulse) {
  if (!Accept(*this, Finite(impulse), "an impulse must be finite")) return;
  if (link_.body) link_.body->ApplyLinearImpulseToCenter({ToPhysics(impulse.x), ToPhysics(impulse.y)}, true);
}

}  // namespace engine::physics
