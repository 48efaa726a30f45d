#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/scene/scene.h"

namespace engine::physics {
namespace {

constexpr float kDegreesPerRadian = 180.0F / std::numbers::pi_v<float>;
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0F;

struct WorldEntry {
  const Scene* scene;
  PhysicsWorld* world;
};
std::vector<WorldEntry>& Registry() {
  static std::vector<WorldEntry> entries;
  return entries;
}

b2Vec2 ToB2(Vec2 world) { return {ToPhysics(world.x), ToPhysics(world.y)}; }
Vec2 FromB2(b2Vec2 physics) { return {ToWorld(physics.x), ToWorld(physics.y)}; }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The node's own matrix; the trigonometry is skipped for the common
// unrotated node (a board of pins is mostly that).
Mat4 LocalOf(const Node& node) {
  const float rotation = node.local_rotation();
  if (rotation != 0.0F) return node.LocalMatrix();
  const Vec3 p = node.local_position(), s = node.local_scale();
  Mat4 m;
  m.m[0][0] = s.x;
  m.m[1][1] = s.y;
  m.m[2][2] = s.z;
  m.m[0][3] = p.x;
  m.m[1][3] = p.y;
  m.m[2][3] = p.z;
  return m;
}

Collider* ColliderOf(const b2Fixture* fixture) {
  return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

std::string Where(const Component& component) {
  return fmt::format("{} on {}", component.TypeName(), component.node().Path());
}

// An affine 2x3 transform [a b tx; c d ty] from a collider's local units to
// its body's frame in physics units.
struct Affine {
  float a, b, tx, c, d, ty;
  b2Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
};
Affine AffineOf(const float t[6]) { return {t[0], t[1], t[2], t[3], t[4], t[5]}; }

bool FiniteB2(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool SameBits(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

}  // namespace

Node& Collision::other_node() const { return other->node(); }

// Box2D calls these inside its step; they only record.
class PhysicsWorld::Recorder final : public b2ContactListener {
 public:
  explicit Recorder(PhysicsWorld& world) : world_(world) {}
  void BeginContact(b2Contact* contact) override { world_.OnContact(*contact, true); }
  void EndContact(b2Contact* contact) override { world_.OnContact(*contact, false); }

 private:
  PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld(Engine& engine, WorldSettings settings)
    : engine_(&engine), scene_(&engine.scene()), settings_(settings) {
  Init();
  engine.AddSystem(Phase::Physics, this);
}

PhysicsWorld::PhysicsWorld(Scene& scene, WorldSettings settings) : scene_(&scene), settings_(settings) { Init(); }

void PhysicsWorld::Init() {
  if (!Finite(settings_.gravity)) {
    log::Warning("PhysicsWorld: the gravity is not a finite vector; using (0, -9.81)");
    settings_.gravity = {0.0F, -9.81F};
  }
  settings_.sub_steps = std::clamp(settings_.sub_steps, 1, 64);
  settings_.velocity_iterations = std::max(1, settings_.velocity_iterations);
  settings_.position_iterations = std::max(1, settings_.position_iterations);
  world_ = std::make_unique<b2World>(ToB2(settings_.gravity));
  recorder_ = std::make_unique<Recorder>(*this);
  world_->SetContactListener(recorder_.get());
  // Forces set between ticks act over every sub-step of the next tick.
  world_->SetAutoClearForces(false);
  world_->SetAllowSleeping(settings_.allow_sleeping);

  auto& registry = Registry();
  const bool taken = std::any_of(registry.begin(), registry.end(),
                                 [this](const WorldEntry& e) { return e.scene == scene_; });
  if (taken) {
    log::Error("PhysicsWorld: this scene already has a physics world; the second one simulates nothing");
    return;
  }
  registry.push_back({scene_, this});
  AdoptLiveComponents(scene_->root());
}

PhysicsWorld::~PhysicsWorld() {
  if (engine_) engine_->RemoveSystem(this);
  std::erase_if(Registry(), [this](const WorldEntry& e) { return e.world == this; });
  world_->SetContactListener(nullptr);
  // The components stay; they simply leave the world (a new world adopts them).
  for (Rigidbody* body : bodies_) {
    body->velocity_ = FromB2(body->link_.body->GetLinearVelocity());
    body->angular_velocity_ = body->link_.body->GetAngularVelocity() * kDegreesPerRadian;
    for (Collider* c : body->link_.colliders) c->link_.Reset();
    body->link_.Reset();
  }
  for (auto& group : groups_)
    for (Collider* c : group->colliders) c->link_.Reset();
}

PhysicsWorld* PhysicsWorld::For(const Scene& scene) {
  for (const WorldEntry& e : Registry())
    if (e.scene == &scene) return e.world;
  return nullptr;
}

void PhysicsWorld::AdoptLiveComponents(Node& root) {
  std::vector<Rigidbody*> bodies;
  root.GetComponentsInChildren<Rigidbody>(bodies);
  for (Rigidbody* body : bodies)
    if (body->IsActiveAndEnabled()) AddBody(*body);
  std::vector<Collider*> colliders;
  root.GetComponentsInChildren<Collider>(colliders);
  for (Collider* c : colliders) Rehome(*c);
}

void PhysicsWorld::set_gravity(Vec2 gravity) {
  if (!Finite(gravity)) {
    log::Warning("PhysicsWorld: gravity must be a finite vector; kept the old one");
    return;
  }
  settings_.gravity = gravity;
  world_->SetGravity(ToB2(gravity));
}

void PhysicsWorld::set_sub_steps(int sub_steps) {
  const int clamped = std::clamp(sub_steps, 1, 64);
  if (clamped != sub_steps) log::Warning(fmt::format("PhysicsWorld: {} sub-steps is out of 1..64; using {}", sub_steps, clamped));
  settings_.sub_steps = clamped;
}

// ---------------------------------------------------------------------------
// Poses and shapes.

Rigidbody* PhysicsWorld::FindRigidbody(const Node& node) {
  for (const Node* n = &node; n; n = n->parent())
    if (Rigidbody* body = n->GetComponent<Rigidbody>()) return body;
  return nullptr;
}

PhysicsWorld::Pose PhysicsWorld::PoseOf(const Node& node) {
  Pose pose;
  if (const Node* parent = node.parent()) pose = PoseOf(*parent);
  pose.world = pose.world * LocalOf(node);
  pose.rotation += node.local_rotation();
  const Vec3 s = node.local_scale();
  pose.scale = {pose.scale.x * s.x, pose.scale.y * s.y, pose.scale.z * s.z};
  return pose;
}

// Static colliders hang their shapes on the body of their parent node (the
// root's own colliders on the root).
const Node& PhysicsWorld::StaticBase(const Collider& collider) {
  const Node& node = collider.node();
  return node.parent() ? *node.parent() : node;
}

namespace {
std::uint64_t KeyOf(const Node& node) {
  return (std::uint64_t{node.object_id().index} << 32) | node.object_id().generation;
}
}  // namespace

detail::StaticGroup& PhysicsWorld::GroupFor(const Node& base) {
  if (auto it = group_of_base_.find(KeyOf(base)); it != group_of_base_.end()) return *it->second;
  auto group = std::make_unique<detail::StaticGroup>();
  const Pose pose = PoseOf(base);
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = ToB2({pose.world.m[0][3], pose.world.m[1][3]});
  def.angle = pose.rotation * kRadiansPerDegree;
  if (!FiniteB2(def.position) || !std::isfinite(def.angle)) {
    log::Warning(fmt::format("{}: the node's position or rotation is not a number; its colliders sit at the origin",
                             base.Path()));
    def.position.SetZero();
    def.angle = 0;
  }
  group->base = &base;
  group->base_ref = Ref<Node>(const_cast<Node*>(&base));
  group->body = world_->CreateBody(&def);
  group->synced_position = {pose.world.m[0][3], pose.world.m[1][3]};
  group->synced_rotation = pose.rotation;
  group->synced_scale = pose.scale;
  detail::StaticGroup& result = *group;
  group_of_base_.emplace(KeyOf(base), group.get());
  groups_.push_back(std::move(group));
  return result;
}

b2Body* PhysicsWorld::BodyOf(const Collider& collider) const {
  if (collider.link_.owner) return collider.link_.owner->link_.body;
  return collider.link_.group ? collider.link_.group->body : nullptr;
}

// Local units of the collider's node to its body's frame in physics units:
// the body node's world scale (`base_scale`, as PoseOf gives it), then the
// nodes between the body and the collider. False when the collider is no
// longer under its body's node.
bool PhysicsWorld::ShapeTransform(const Collider& collider, Vec3 base_scale, float out[6]) {
  const Node& node = collider.node();
  const Rigidbody* owner = collider.link_.owner;
  const Node& base = owner ? owner->node() : StaticBase(collider);
  const float kx = kPhysicsUnitsPerWorldUnit * base_scale.x, ky = kPhysicsUnitsPerWorldUnit * base_scale.y;
  if (&base == &node) {
    const float plain[6] = {kx, 0, 0, 0, ky, 0};
    std::memcpy(out, plain, sizeof(plain));
    return true;
  }
  Mat4 chain = LocalOf(node);
  const Node* p = node.parent();
  for (; p && p != &base; p = p->parent()) chain = LocalOf(*p) * chain;
  if (!p) return false;
  out[0] = kx * chain.m[0][0];
  out[1] = kx * chain.m[0][1];
  out[2] = kx * chain.m[0][3];
  out[3] = ky * chain.m[1][0];
  out[4] = ky * chain.m[1][1];
  out[5] = ky * chain.m[1][3];
  return true;
}

void PhysicsWorld::CreateFixtures(Collider& collider, b2Body& body, const float transform[6]) {
  std::memcpy(collider.link_.shape_transform, transform, sizeof(collider.link_.shape_transform));
  const Affine g = AffineOf(transform);
  b2FixtureDef def;
  def.friction = std::max(0.0F, collider.EffectiveFriction());
  def.restitution = std::max(0.0F, collider.EffectiveRestitution());
  def.density = 1.0F;
  def.isSensor = collider.is_trigger();
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
  auto add = [&](const b2Shape& shape) {
    def.shape = &shape;
    collider.link_.fixtures.push_back(body.CreateFixture(&def));
  };

  switch (collider.shape_kind()) {
    case ShapeKind::Circle: {
      const auto& circle = static_cast<const CircleCollider&>(collider);
      const float sx = std::hypot(g.a, g.c), sy = std::hypot(g.b, g.d);
      b2CircleShape shape;
      shape.m_p = g.Apply(collider.offset());
      shape.m_radius = circle.radius() * std::max(sx, sy);
      if (!FiniteB2(shape.m_p) || !std::isfinite(shape.m_radius) || shape.m_radius < b2_linearSlop) {
        log::Warning(fmt::format("{}: radius {} at this scale is too small or not a number; it takes no part in "
                                 "physics until its radius or scale is fixed",
                                 Where(collider), circle.radius()));
        return;
      }
      add(shape);
      return;
    }
    case ShapeKind::Box: {
      const auto& box = static_cast<const BoxCollider&>(collider);
      const Vec2 h = box.size() * 0.5F, o = collider.offset();
      const b2Vec2 corners[4] = {g.Apply({o.x - h.x, o.y - h.y}), g.Apply({o.x + h.x, o.y - h.y}),
                                 g.Apply({o.x + h.x, o.y + h.y}), g.Apply({o.x - h.x, o.y + h.y})};
      const b2Vec2 e0 = corners[1] - corners[0], e1 = corners[3] - corners[0];
      const bool finite = std::all_of(std::begin(corners), std::end(corners), FiniteB2);
      // Box2D's hull welds points closer than half its slop and asserts on a
      // degenerate polygon: refuse those here instead.
      if (!finite || e0.Length() < b2_linearSlop || e1.Length() < b2_linearSlop ||
          std::fabs(b2Cross(e0, e1)) < b2_linearSlop * b2_linearSlop) {
        log::Warning(fmt::format("{}: size ({}, {}) at this scale is too thin or not a number; it takes no part in "
                                 "physics until its size or scale is fixed",
                                 Where(collider), box.size().x, box.size().y));
        return;
      }
      b2PolygonShape shape;
      shape.Set(corners, 4);
      add(shape);
      return;
    }
    case ShapeKind::Chain: {
      const auto& chain = static_cast<const ChainCollider&>(collider);
      std::vector<b2Vec2> points;
      points.reserve(chain.points().size());
      int skipped = 0;
      for (Vec2 local : chain.points()) {
        const b2Vec2 p = g.Apply(local + collider.offset());
        if (!FiniteB2(p)) {
          log::Warning(fmt::format("{}: a point is not a number; the chain takes no part in physics until it is "
                                   "fixed",
                                   Where(collider)));
          return;
        }
        if (!points.empty() && (p - points.back()).Length() < b2_linearSlop) {
          ++skipped;
          continue;
        }
        points.push_back(p);
      }
      if (chain.loop() && points.size() > 2 && (points.front() - points.back()).Length() < b2_linearSlop) {
        points.pop_back();
        ++skipped;
      }
      if (points.size() < 2) {
        log::Warning(fmt::format("{}: needs at least two points {} apart (in physics units); it takes no part in "
                                 "physics",
                                 Where(collider), b2_linearSlop));
        return;
      }
      if (skipped > 0)
        log::Warning(fmt::format("{}: {} point(s) closer than {} physics units to the previous one were skipped",
                                 Where(collider), skipped, b2_linearSlop));
      // Box2D's chains are one-sided (solid only from the right of each
      // segment) but smooth: a ball rolls over their joints without a bump.
      // The same line in both directions is solid from both sides, whichever
      // way its points were listed.
      const bool loop = chain.loop() && points.size() > 2;
      for (int direction = 0; direction < 2; ++direction) {
        if (direction == 1) std::reverse(points.begin(), points.end());
        b2ChainShape shape;
        if (loop) {
          shape.CreateLoop(points.data(), static_cast<int32>(points.size()));
        } else {
          // Ghost ends straight on from the first and last segments.
          const b2Vec2 before = points[0] + (points[0] - points[1]);
          const b2Vec2 after = points.back() + (points.back() - points[points.size() - 2]);
          shape.CreateChain(points.data(), static_cast<int32>(points.size()), before, after);
        }
        add(shape);
      }
      return;
    }
  }
}

void PhysicsWorld::DestroyFixtures(Collider& collider) {
  b2Body* body = BodyOf(collider);
  // Destroying a fixture ends its contacts: the recorder queues the exits.
  if (body)
    for (b2Fixture* f : collider.link_.fixtures) body->DestroyFixture(f);
  collider.link_.fixtures.clear();
}

// ---------------------------------------------------------------------------
// Bodies and colliders entering and leaving.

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
      std::erase_if(group_of_base_, [group](const auto& entry) { return entry.second == group; });
      std::erase_if(groups_, [group](const auto& g) { return g.get() == group; });
    }
  }
  c.link_.Reset();
}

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

void PhysicsWorld::ApplyMass(Rigidbody& rb) {
  b2Body* body = rb.link_.body;
  if (!body || body->GetType() != b2_dynamicBody) return;
  body->ResetMassData();  // from the shapes at density 1
  b2MassData data;
  body->GetMassData(&data);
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
    rb.link_.bullet_deferred = false;
  } else if (!body->IsBullet() && !rb.link_.bullet_deferred) {
    body->SetBullet(true);
    CheckBulletOverlap(rb);
  }
  ApplyMass(rb);  // SetType and SetFixedRotation reset it
}

void PhysicsWorld::TeleportBody(Rigidbody& rb, Vec3 world_position) {
  rb.node().set_world_position(world_position);
  if (!rb.link_.body) return;
  const Pose pose = PoseOf(rb.node());
  const Vec2 position{pose.world.m[0][3], pose.world.m[1][3]};
  rb.link_.body->SetTransform(ToB2(position), pose.rotation * kRadiansPerDegree);
  rb.link_.synced_position = position;
  rb.link_.synced_rotation = pose.rotation;
  if (rb.type_ == BodyType::Dynamic) rb.link_.body->SetAwake(true);
  CheckBulletOverlap(rb);
}

namespace {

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

void PhysicsWorld::RetryDeferredBullets() {
  for (Rigidbody* rb : bodies_) {
    if (!rb->link_.bullet_deferred) continue;
    bool overlapping = false;
    for (Rigidbody* other : bodies_)
      if (other != rb && other->link_.body->IsBullet() && BodiesOverlap(*rb->link_.body, *other->link_.body))
        overlapping = true;
    if (!overlapping) {
      rb->link_.body->SetBullet(true);
      rb->link_.bullet_deferred = false;
    }
  }
}

// ---------------------------------------------------------------------------
// The tick.

void PhysicsWorld::Tick(float delta_seconds) {
  if (ticking_ || For(*scene_) != this) return;
  ticking_ = true;
  const bool step = std::isfinite(delta_seconds) && delta_seconds > 0.0F;
  SyncFromNodes(step ? delta_seconds : 0.0F);
  if (step) {
    const float h = delta_seconds / static_cast<float>(settings_.sub_steps);
    for (int i = 0; i < settings_.sub_steps; ++i) {
      in_step_ = true;
      world_->Step(h, settings_.velocity_iterations, settings_.position_iterations);
      in_step_ = false;
      ++steps_run_;
    }
    world_->ClearForces();
  }
  WriteToNodes();
  RetryDeferredBullets();
  DispatchEvents();  // a listener that calls Tick again is ignored
  ticking_ = false;
}

void PhysicsWorld::SyncFromNodes(float dt) {
  // Copies: a rebuild that finds a collider moved out of its body re-homes it.
  const std::vector<Rigidbody*> bodies = bodies_;
  for (Rigidbody* rb : bodies) {
    auto& link = rb->link_;
    if (!link.body) continue;
    const Pose pose = PoseOf(rb->node());
    const Vec2 position{pose.world.m[0][3], pose.world.m[1][3]};
    if (!SameBits(&position, &link.synced_position, sizeof(Vec2)) ||
        !SameBits(&pose.rotation, &link.synced_rotation, sizeof(float))) {
      // The game moved the node: the body jumps there, keeping its velocity.
      if (Finite(position) && std::isfinite(pose.rotation)) {
        link.body->SetTransform(ToB2(position), pose.rotation * kRadiansPerDegree);
        if (rb->type_ == BodyType::Dynamic) link.body->SetAwake(true);
        CheckBulletOverlap(*rb);
      }
      link.synced_position = position;
      link.synced_rotation = pose.rotation;
    }
    const std::vector<Collider*> colliders = link.colliders;
    for (Collider* c : colliders) {
      float transform[6];
      if (!ShapeTransform(*c, pose.scale, transform)) {
        Rehome(*c);
      } else if (!SameBits(transform, c->link_.shape_transform, sizeof(transform))) {
        DestroyFixtures(*c);
        CreateFixtures(*c, *link.body, transform);
        ApplyMass(*rb);
      }
    }
    if (link.move_pending && rb->type_ == BodyType::Kinematic) {
      if (dt > 0.0F) {
        const b2Vec2 target = ToB2(link.move_target);
        link.body->SetLinearVelocity((1.0F / dt) * (target - link.body->GetPosition()));
        if (link.move_rotates)
          link.body->SetAngularVelocity((link.move_rotation * kRadiansPerDegree - link.body->GetAngle()) / dt);
      }
    }
  }

  // Static colliders: a moved parent moves its group's body (contacts
  // survive); a collider whose own node changed is rebuilt in place. Only
  // the local values are compared, so an unchanged pin costs a compare.
  std::vector<Collider*> moved_out;
  for (auto& group : groups_) {
    if (!group->base_ref) {
      // Its node is gone, though a collider moved out from under it is still here.
      moved_out.insert(moved_out.end(), group->colliders.begin(), group->colliders.end());
      continue;
    }
    const Pose pose = PoseOf(*group->base);
    const Vec2 position{pose.world.m[0][3], pose.world.m[1][3]};
    if (!SameBits(&position, &group->synced_position, sizeof(Vec2)) ||
        !SameBits(&pose.rotation, &group->synced_rotation, sizeof(float))) {
      if (Finite(position) && std::isfinite(pose.rotation)) {
        group->body->SetTransform(ToB2(position), pose.rotation * kRadiansPerDegree);
        WakeBodiesTouching(*group->body);
      }
      group->synced_position = position;
      group->synced_rotation = pose.rotation;
    }
    const bool rescaled = !SameBits(&pose.scale, &group->synced_scale, sizeof(Vec3));
    group->synced_scale = pose.scale;
    for (Collider* c : group->colliders) {
      const Node& node = c->node();
      if (&StaticBase(*c) != group->base) {
        moved_out.push_back(c);  // moved under another parent
        continue;
      }
      auto& link = c->link_;
      const Vec3 p = node.local_position(), sc = node.local_scale();
      const float r = node.local_rotation();
      if (!rescaled && SameBits(&p, &link.synced_position, sizeof(Vec3)) &&
          SameBits(&r, &link.synced_rotation, sizeof(float)) && SameBits(&sc, &link.synced_scale, sizeof(Vec3)))
        continue;
      link.synced_position = p;
      link.synced_rotation = r;
      link.synced_scale = sc;
      float transform[6];
      ShapeTransform(*c, pose.scale, transform);
      if (SameBits(transform, link.shape_transform, sizeof(transform))) continue;
      DestroyFixtures(*c);
      CreateFixtures(*c, *group->body, transform);
      WakeBodiesTouching(link.fixtures);
    }
  }
  for (Collider* c : moved_out) Rehome(*c);
}

// A sleeping body is skipped by Box2D's contact updates, so a wall or a
// trigger moved onto it would go unnoticed: wake what is there.
namespace {
struct Waker final : b2QueryCallback {
  bool ReportFixture(b2Fixture* fixture) override {
    if (fixture->GetBody()->GetType() == b2_dynamicBody) fixture->GetBody()->SetAwake(true);
    return true;
  }
};
}  // namespace

void PhysicsWorld::WakeBodiesTouching(const std::vector<b2Fixture*>& fixtures) {
  Waker waker;
  for (b2Fixture* f : fixtures)
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) world_->QueryAABB(&waker, f->GetAABB(i));
}

void PhysicsWorld::WakeBodiesTouching(b2Body& body) {
  Waker waker;
  for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) world_->QueryAABB(&waker, f->GetAABB(i));
}

void PhysicsWorld::WriteToNodes() {
  for (Rigidbody* rb : bodies_) {
    auto& link = rb->link_;
    b2Body* body = link.body;
    if (rb->type_ == BodyType::Static) continue;
    if (rb->type_ == BodyType::Kinematic) {
      if (link.move_pending) {
        // Arrive exactly, then stop: a move lasts one tick.
        const float angle = link.move_rotates ? link.move_rotation * kRadiansPerDegree : body->GetAngle();
        body->SetTransform(ToB2(link.move_target), angle);
        body->SetLinearVelocity({0, 0});
        if (link.move_rotates) body->SetAngularVelocity(0);
        link.move_pending = link.move_rotates = false;
      } else if (body->GetLinearVelocity().LengthSquared() == 0.0F && body->GetAngularVelocity() == 0.0F) {
        continue;
      }
    } else {
      link.move_pending = link.move_rotates = false;
      if (!body->IsAwake()) continue;
    }
    Node& node = rb->node();
    const Vec2 position = FromB2(body->GetPosition());
    float parent_rotation = 0;
    for (const Node* p = node.parent(); p; p = p->parent()) parent_rotation += p->local_rotation();
    const float z = node.world_position().z;
    node.set_world_position({position.x, position.y, z});
    node.set_local_rotation(body->GetAngle() * kDegreesPerRadian - parent_rotation);
    // What the node reads now is what the next tick compares against.
    const Pose pose = PoseOf(node);
    link.synced_position = {pose.world.m[0][3], pose.world.m[1][3]};
    link.synced_rotation = pose.rotation;
  }
}

// ---------------------------------------------------------------------------
// Events.

void PhysicsWorld::OnContact(b2Contact& contact, bool begin) {
  const b2Fixture* fa = contact.GetFixtureA();
  const b2Fixture* fb = contact.GetFixtureB();
  Collider* ca = ColliderOf(fa);
  Collider* cb = ColliderOf(fb);
  if (!ca || !cb || ca == cb) return;
  const bool swapped = ca->serial() > cb->serial();
  if (swapped) std::swap(ca, cb);
  const PairKey key{ca->serial(), cb->serial()};
  // A pair of colliders may touch through several fixtures (chain segments):
  // only the first beginning and the last end count.
  if (begin) {
    if (touching_[key]++ > 0) return;
  } else {
    auto it = touching_.find(key);
    if (it == touching_.end()) return;
    if (--it->second > 0) return;
    touching_.erase(it);
  }
  Event e;
  // Events inside step k sort after those recorded before it (removals
  // between steps) and before those recorded after it.
  e.step = 2 * steps_run_ + (in_step_ ? 1 : 0);
  e.key = key;
  e.begin = begin;
  e.trigger = fa->IsSensor() || fb->IsSensor();
  e.a = Ref<Collider>(ca);
  e.b = Ref<Collider>(cb);
  const b2Body* ba = swapped ? fb->GetBody() : fa->GetBody();
  const b2Body* bb = swapped ? fa->GetBody() : fb->GetBody();
  e.velocity_a = FromB2(ba->GetLinearVelocity());
  e.velocity_b = FromB2(bb->GetLinearVelocity());
  if (begin && !e.trigger) {
    const int count = contact.GetManifold()->pointCount;
    if (count > 0) {
      b2WorldManifold manifold;
      contact.GetWorldManifold(&manifold);
      b2Vec2 point = manifold.points[0];
      if (count > 1) point = 0.5F * (manifold.points[0] + manifold.points[1]);
      e.point = FromB2(point);
      e.normal = swapped ? Vec2{-manifold.normal.x, -manifold.normal.y} : Vec2{manifold.normal.x, manifold.normal.y};
    }
  }
  events_.push_back(e);
}

namespace {

// The listeners of one side of a contact: the collider's node, then its
// Rigidbody's node when that is another one.
void CollectListeners(const Collider& collider, std::vector<Ref<Component>>& out) {
  out.clear();
  auto from = [&out](const Node& node) {
    for (const auto& component : node.components())
      if (dynamic_cast<ContactListener*>(component.get())) out.emplace_back(component.get());
  };
  from(collider.node());
  if (const Rigidbody* owner = collider.attached_rigidbody(); owner && &owner->node() != &collider.node())
    from(owner->node());
}

}  // namespace

void PhysicsWorld::DispatchEvents() {
  if (events_.empty()) return;
  std::vector<Event> events;
  events.swap(events_);  // listeners may cause new events (a disabled node's exits): those wait for the next tick
  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    if (x.step != y.step) return x.step < y.step;
    if (x.key.a != y.key.a) return x.key.a < y.key.a;
    return x.key.b < y.key.b;
  });
  std::vector<Ref<Component>> listeners;
  for (const Event& e : events) {
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? e.a.get() : e.b.get();
      Collider* other = side == 0 ? e.b.get() : e.a.get();
      if (!self || !other) break;  // a destroyed collider has no one to tell
      CollectListeners(*self, listeners);
      for (auto& ref : listeners) {
        Component* component = ref.get();
        self = side == 0 ? e.a.get() : e.b.get();
        other = side == 0 ? e.b.get() : e.a.get();
        if (!component || !component->IsActiveAndEnabled() || !self || !other) continue;
        auto* listener = dynamic_cast<ContactListener*>(component);
        if (e.trigger) {
          if (e.begin)
            listener->OnTriggerEnter(*other);
          else
            listener->OnTriggerExit(*other);
          continue;
        }
        Collision collision;
        collision.collider = self;
        collision.other = other;
        collision.other_rigidbody = other->attached_rigidbody();
        collision.point = e.point;
        collision.normal = side == 0 ? Vec2{-e.normal.x, -e.normal.y} : e.normal;
        collision.relative_velocity = side == 0 ? e.velocity_a - e.velocity_b : e.velocity_b - e.velocity_a;
        if (e.begin)
          listener->OnCollisionEnter(collision);
        else
          listener->OnCollisionExit(collision);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Queries.

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float max_distance,
                                                bool include_triggers) const {
  const float length = direction.Length();
  if (!Finite(origin) || !std::isfinite(length) || length <= 0.0F || !std::isfinite(max_distance) ||
      max_distance <= 0.0F)
    return std::nullopt;
  const Vec2 end = origin + direction * (max_distance / length);
  const b2Vec2 p1 = ToB2(origin), p2 = ToB2(end);
  if ((p2 - p1).LengthSquared() <= 0.0F) return std::nullopt;

  struct Closest final : b2RayCastCallback {
    bool triggers = false;
    const b2Fixture* best = nullptr;
    b2Vec2 point{}, normal{};
    float fraction = 2.0F;
    float ReportFixture(b2Fixture* fixture, const b2Vec2& p, const b2Vec2& n, float f) override {
      if (fixture->IsSensor() && !triggers) return -1.0F;  // look past it
      const bool better = f < fraction || (f == fraction && best && ColliderOf(fixture)->serial() < ColliderOf(best)->serial());
      if (better) {
        best = fixture;
        point = p;
        normal = n;
        fraction = f;
      }
      return f;
    }
  } closest;
  closest.triggers = include_triggers;
  world_->RayCast(&closest, p1, p2);
  if (!closest.best) return std::nullopt;
  RaycastHit hit;
  hit.collider = ColliderOf(closest.best);
  hit.point = FromB2(closest.point);
  hit.normal = {closest.normal.x, closest.normal.y};
  hit.distance = closest.fraction * max_distance;
  return hit;
}

Collider* PhysicsWorld::OverlapPoint(Vec2 point, bool include_triggers) const {
  if (!Finite(point)) return nullptr;
  const b2Vec2 p = ToB2(point);
  struct Query final : b2QueryCallback {
    b2Vec2 p{};
    bool triggers = true;
    Collider* best = nullptr;
    bool ReportFixture(b2Fixture* fixture) override {
      if (fixture->IsSensor() && !triggers) return true;
      if (!fixture->TestPoint(p)) return true;
      Collider* c = ColliderOf(fixture);
      if (!best || c->serial() < best->serial()) best = c;
      return true;
    }
  } query;
  query.p = p;
  query.triggers = include_triggers;
  b2AABB box;
  box.lowerBound = p - b2Vec2(b2_linearSlop, b2_linearSlop);
  box.upperBound = p + b2Vec2(b2_linearSlop, b2_linearSlop);
  world_->QueryAABB(&query, box);
  return query.best;
}

int PhysicsWorld::body_count() const { return world_->GetBodyCount(); }

std::uint64_t PhysicsWorld::StateHash() const {
  std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  auto mix = [&hash](float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 4; ++i) {
      hash ^= (bits >> (8 * i)) & 0xFFU;
      hash *= 1099511628211ULL;
    }
  };
  for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    mix(b->GetPosition().x);
    mix(b->GetPosition().y);
    mix(b->GetAngle());
    mix(b->GetLinearVelocity().x);
    mix(b->GetLinearVelocity().y);
    mix(b->GetAngularVelocity());
  }
  return hash;
}

}  // namespace engine::physics
