// Bodies and colliders entering and leaving the world, and settings the
// game changes on them while they are in it.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/physics_world_internal.h"

namespace engine::physics {
using namespace internal;

// Moves bodies and colliders in and out of the Box2D world. A collider hangs on the body of the
// nearest Rigidbody at or above its node or, with none, on a static body shared by the colliders
// under one parent; Rehome chooses. AddBody links the new body before it rehomes the subtree, so
// colliders waiting for it find it attached. Box2D recomputes the mass when fixtures change, so
// ApplyMass follows to restore mass_. A bullet placed overlapping another stays deferred until
// RetryDeferredBullets finds them parted.
void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.link_.body || For(*scene_) != this) return;
  const Pose pose = PoseOf(rb.node());
  const Vec2 position{pose.world.m[0][3], pose.world.m[1][3]};
  b2BodyDef def;
  def.type = rb.type_ == BodyType::Dynamic ? b2_dynamicBody
             : rb.type_ == BodyType::Kinematic ? b2_kinematicBody
                                               : b2_staticBody;
  def.position = ToB2(position);
  def.angle = pose.rotation * kRadiansPerDegree;
  if (!FiniteB2(def.position) || !std::isfinite(def.angle)) {
    log::Warning(fmt::format("{}: the node's position or rotation is not a number; the body starts at the origin",
                             Where(rb)));
    def.position.SetZero();
    def.angle = 0;
  }
  def.linearVelocity = ToB2(rb.velocity_);
  def.angularVelocity = rb.angular_velocity_ * kRadiansPerDegree;
  def.linearDamping = rb.linear_damping_;
  def.angularDamping = rb.angular_damping_;
  def.gravityScale = rb.gravity_scale_;
  def.bullet = rb.bullet_;
  def.allowSleep = rb.sleeping_allowed_;
  def.fixedRotation = rb.fixed_rotation_;
  rb.link_.world = this;
  rb.link_.body = world_->CreateBody(&def);
  rb.link_.synced_position = position;
  rb.link_.synced_rotation = pose.rotation;
  bodies_.push_back(&rb);
  RehomeSubtree(rb.node());
  ApplyMass(rb);
  CheckBulletOverlap(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  if (!rb.link_.body || rb.link_.world != this) return;
  b2Body* body = rb.link_.body;
  // Kept in the component, in world units and degrees, so a later AddBody starts the new body with
  // the same motion.
  rb.velocity_ = FromB2(body->GetLinearVelocity());
  rb.angular_velocity_ = body->GetAngularVelocity() * kDegreesPerRadian;
  // Its colliders leave with it; they come back when it does.
  const std::vector<Collider*> colliders = rb.link_.colliders;
  for (Collider* c : colliders) {
    DestroyFixtures(*c);
    c->link_.Reset();
  }
  world_->DestroyBody(body);  // ends any contacts left
  std::erase(bodies_, &rb);
  rb.link_.Reset();
}

void PhysicsWorld::RehomeSubtree(Node& node) {
  std::vector<Collider*> colliders;
  node.GetComponentsInChildren<Collider>(colliders);
  for (Collider* c : colliders) Rehome(*c);
}

// Compares where the collider is with where it belongs and does nothing when the two agree, so
// repeated calls do not end its contacts. If its Rigidbody has no body in this world, it leaves
// its old place and stays out until AddBody rehomes the subtree.
void PhysicsWorld::Rehome(Collider& c) {
  if (For(*scene_) != this) return;
  if (!c.IsActiveAndEnabled()) {
    RemoveCollider(c);
    return;
  }
  Rigidbody* desired = FindRigidbody(c.node());
  const bool desired_static = desired == nullptr;
  const bool desired_attached = desired && desired->link_.body && desired->link_.world == this;
  const bool placed = c.link_.world == this;
  if (placed && desired_static && c.link_.group && c.link_.group->base_ref.get() == &StaticBase(c)) return;
  if (placed && desired_attached && c.link_.owner == desired) return;
  if (!placed && !desired_static && !desired_attached) return;  // waits for its Rigidbody
  // Must run while link_ still names the old owner or group; it resets link_, so the fields set
  // below start empty.
  RemoveCollider(c);
  if (!desired_static && !desired_attached) return;

  float transform[6];
  c.link_.world = this;
  if (desired_static) {
    detail::StaticGroup& group = GroupFor(StaticBase(c));
    c.link_.group = &group;
    group.colliders.push_back(&c);
    c.link_.synced_position = c.node().local_position();
    c.link_.synced_rotation = c.node().local_rotation();
    c.link_.synced_scale = c.node().local_scale();
    ShapeTransform(c, group.synced_scale, transform);
    CreateFixtures(c, *group.body, transform);
    // A sleeping body is not tested against new shapes: a wall or a trigger
    // enabled on it must wake it.
    WakeBodiesTouching(c.link_.fixtures);
    return;
  }
  // Set before ShapeTransform, which measures from the owner's node if there is one and from the
  // static base otherwise.
  c.link_.owner = desired;
  desired->link_.colliders.push_back(&c);
  ShapeTransform(c, PoseOf(desired->node()).scale, transform);
  CreateFixtures(c, *desired->link_.body, transform);
  ApplyMass(*desired);
  CheckBulletOverlap(*desired);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.link_.world != this) return;
  // What rested on or in a static shape that goes must move on (Box2D wakes
  // only the bodies whose contact was touching).
  if (c.link_.group) WakeBodiesTouching(c.link_.fixtures);
  DestroyFixtures(c);
  if (Rigidbody* owner = c.link_.owner) {
    std::erase(owner->link_.colliders, &c);
    ApplyMass(*owner);
  }
  if (detail::StaticGroup* group = c.link_.group) {
    std::erase(group->colliders, &c);
    if (group->colliders.empty()) {
      world_->DestroyBody(group->body);
      // The map holds plain pointers to groups that groups_ owns. Erasing from groups_ frees the
      // group, so that comes last and `group` is not followed afterwards.
      std::erase_if(group_of_base_, [group](const auto& entry) { return entry.second == group; });
      std::erase_if(groups_, [group](const auto& g) { return g.get() == group; });
    }
  }
  c.link_.Reset();
}

// Swaps the fixtures for new ones on the same body. The new transform is worked out first, because
// that also tells whether the collider still sits under its body; if not, Rehome moves it instead.
void PhysicsWorld::RebuildFixtures(Collider& c) {
  if (c.link_.world != this) return;
  if (c.link_.group && c.link_.group->base_ref.get() != &StaticBase(c)) {
    Rehome(c);  // moved under another parent: it belongs to that one's body now
    return;
  }
  b2Body* body = BodyOf(c);
  if (!body) return;
  float transform[6];
  const Vec3 base_scale = c.link_.owner ? PoseOf(c.link_.owner->node()).scale : c.link_.group->synced_scale;
  if (!ShapeTransform(c, base_scale, transform)) {
    Rehome(c);  // it left its body's subtree
    return;
  }
  DestroyFixtures(c);
  CreateFixtures(c, *body, transform);
  if (c.link_.owner) {
    ApplyMass(*c.link_.owner);
    CheckBulletOverlap(*c.link_.owner);
  } else {
    c.link_.synced_position = c.node().local_position();
    c.link_.synced_rotation = c.node().local_rotation();
    c.link_.synced_scale = c.node().local_scale();
    WakeBodiesTouching(c.link_.fixtures);
  }
}

// Changes the fixtures in place, so contacts go on and no exit or enter events arise, as they
// would from a rebuild.
void PhysicsWorld::RefreshMaterial(Collider& c) {
  if (c.link_.world != this) return;
  const float friction = std::max(0.0F, c.EffectiveFriction());
  const float restitution = std::max(0.0F, c.EffectiveRestitution());
  for (b2Fixture* f : c.link_.fixtures) {
    f->SetFriction(friction);
    f->SetRestitution(restitution);
  }
  // Contacts mix the two fixtures' values when they begin; touching ones mix again.
  b2Body* body = BodyOf(c);
  if (!body) return;
  for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
    b2Contact* contact = edge->contact;
    if (ColliderOf(contact->GetFixtureA()) == &c || ColliderOf(contact->GetFixtureB()) == &c) {
      contact->ResetFriction();
      contact->ResetRestitution();
    }
  }
}

// Gives a dynamic body the mass mass_ while its shapes, triggers included, decide the centre and
// the inertia. Shapes weighing 4 at density 1 with inertia 2, for a wanted mass of 10, give ratio
// 2.5 and inertia 5; the centre stays.
void PhysicsWorld::ApplyMass(Rigidbody& rb) {
  b2Body* body = rb.link_.body;
  if (!body || body->GetType() != b2_dynamicBody) return;
  body->ResetMassData();  // from the shapes at density 1
  b2MassData data;
  body->GetMassData(&data);
  // Without fixtures, or with only chains, which have no mass, there is nothing to scale. Zero
  // inertia means torques do not turn the body.
  if (body->GetFixtureList() == nullptr || data.mass <= 0.0F) {
    data.mass = rb.mass_;
    data.center.SetZero();
    data.I = 0.0F;
  } else {
    // Same shape of inertia, scaled to the wanted mass (I about the body
    // origin scales with the mass too).
    const float ratio = rb.mass_ / data.mass;
    data.mass = rb.mass_;
    data.I *= ratio;
  }
  body->SetMassData(&data);
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& rb) {
  b2Body* body = rb.link_.body;
  if (!body) return;
  const b2BodyType type = rb.type_ == BodyType::Dynamic     ? b2_dynamicBody
                          : rb.type_ == BodyType::Kinematic ? b2_kinematicBody
                                                            : b2_staticBody;
  if (body->GetType() != type) body->SetType(type);
  body->SetLinearDamping(rb.linear_damping_);
  body->SetAngularDamping(rb.angular_damping_);
  body->SetGravityScale(rb.gravity_scale_);
  body->SetSleepingAllowed(rb.sleeping_allowed_);
  if (body->IsFixedRotation() != rb.fixed_rotation_) body->SetFixedRotation(rb.fixed_rotation_);
  if (!rb.bullet_) {
    body->SetBullet(false);
    // Cleared too, or RetryDeferredBullets would turn the bullet flag back on.
    rb.link_.bullet_deferred = false;
  } else if (!body->IsBullet() && !rb.link_.bullet_deferred) {
    // A bullet that is already deferred does not get here and is left to RetryDeferredBullets.
    // CheckBulletOverlap may take the flag away again at once.
    body->SetBullet(true);
    CheckBulletOverlap(rb);
  }
  ApplyMass(rb);  // SetType and SetFixedRotation reset it
}

// Without a body only the node moves. Otherwise the pose is read back from the node and stored as
// synced, so body and record agree; the velocity stays.
void PhysicsWorld::TeleportBody(Rigidbody& rb, Vec3 world_position) {
  rb.node().set_world_position(world_position);
  if (!rb.link_.body) return;
  const Pose pose = PoseOf(rb.node());
  const Vec2 position{pose.world.m[0][3], pose.world.m[1][3]};
  rb.link_.body->SetTransform(ToB2(position), pose.rotation * kRadiansPerDegree);
  rb.link_.synced_position = position;
  rb.link_.synced_rotation = pose.rotation;
  // SetTransform does not wake a body; one asleep would hang at its new place.
  if (rb.type_ == BodyType::Dynamic) rb.link_.body->SetAwake(true);
  CheckBulletOverlap(rb);
}

namespace {

// Stops at the first pair of solid shapes that touch. Triggers are skipped, since they stop
// nothing.
bool BodiesOverlap(const b2Body& a, const b2Body& b) {
  for (const b2Fixture* fa = a.GetFixtureList(); fa; fa = fa->GetNext()) {
    if (fa->IsSensor()) continue;
    for (const b2Fixture* fb = b.GetFixtureList(); fb; fb = fb->GetNext()) {
      if (fb->IsSensor()) continue;
      for (int32 ia = 0; ia < fa->GetShape()->GetChildCount(); ++ia)
        for (int32 ib = 0; ib < fb->GetShape()->GetChildCount(); ++ib)
          if (b2TestOverlap(fa->GetShape(), ia, fb->GetShape(), ib, a.GetTransform(), b.GetTransform())) return true;
    }
  }
  return false;
}

}  // namespace

// Two bullets that start inside each other lock up in Box2D's time of
// impact solver; the later one goes without continuous collision until they
// have parted.
void PhysicsWorld::CheckBulletOverlap(Rigidbody& rb) {
  b2Body* body = rb.link_.body;
  if (!body || !rb.bullet_) return;
  for (Rigidbody* other : bodies_) {
    // Only bodies that Box2D currently treats as bullets count, so one of an overlapping pair
    // keeps the flag. If B is deferred because of A, a C that overlaps only B stays a bullet.
    if (other == &rb || !other->link_.body || !other->link_.body->IsBullet()) continue;
    if (!BodiesOverlap(*body, *other->link_.body)) continue;
    if (!rb.link_.bullet_deferred)
      log::Warning(fmt::format("{} is a bullet placed overlapping the bullet {}; it moves without continuous "
                               "collision until they part. Place bullets apart.",
                               Where(rb), Where(*other)));
    body->SetBullet(false);
    rb.link_.bullet_deferred = true;
    return;
  }
  body->SetBullet(true);
  rb.link_.bullet_deferred = false;
}

// Gives deferred bullets their continuous collision back once they overlap no active bullet.
// Entries of bodies_ have a Box2D body: AddBody lists them after creating it, and RemoveBody
// unlists them before resetting the link.
void PhysicsWorld::RetryDeferredBullets() {
  for (Rigidbody* rb : bodies_) {
    if (!rb->link_.bullet_deferred) continue;
    bool overlapping = false;
    for (Rigidbody* other : bodies_)
      if (other != rb && other->link_.body->IsBullet() && BodiesOverlap(*rb->link_.body, *other->link_.body))
        overlapping = true;
    if (!overlapping) {
      // Takes effect at once: of two deferred bullets overlapping each other, the first in bodies_
      // becomes a bullet and the second goes on waiting.
      rb->link_.body->SetBullet(true);
      rb->link_.bullet_deferred = false;
    }
  }
}

}  // namespace engine::physics
