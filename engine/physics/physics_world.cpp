// The world itself: made and destroyed with its scene, its settings, and
// the tick that runs the other parts in order (see physics_world.h).
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/log/log.h"
#include "engine/physics/physics_world_internal.h"

namespace engine::physics {
using namespace internal;

namespace {

struct WorldEntry {
  const Scene* scene;
  PhysicsWorld* world;
};
std::vector<WorldEntry>& Registry() {
  static std::vector<WorldEntry> entries;
  return entries;
}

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
// The tick.

void PhysicsWorld::Tick(float delta_seconds) {
  if (ticking_ || For(*scene_) != this) return;
  ticking_ = true;
  const bool step = std::isfinite(delta_seconds) && delta_seconds > 0.0F;
  SyncFromNodes(step ? delta_seconds : 0.0F);
  const float h = step ? delta_seconds / static_cast<float>(settings_.sub_steps) : 0.0F;
  // A world asleep costs Box2D a walk over every body and contact per step
  // and changes nothing: while the ball rests and the game writes nothing
  // into the world, the tick steps nothing.
  if (step && !StepWouldDoNothing(h)) {
    for (int i = 0; i < settings_.sub_steps; ++i) {
      in_step_ = true;
      world_->Step(h, settings_.velocity_iterations, settings_.position_iterations);
      in_step_ = false;
      ++steps_run_;
    }
    world_->ClearForces();
    MarkStepped(h);
  }
  WriteToNodes();
  RetryDeferredBullets();
  DispatchEvents();  // a listener that calls Tick again is ignored
  ticking_ = false;
}

// Box2D's step with no body awake only clears flags and finds no islands,
// but what the game writes between steps waits in the world for the next
// one: a moved or retyped body (its proxies wait in the broad phase's move
// buffer), a new fixture or body, a new joint. Any of those, or another
// step length (the solver's warm start scales by the last one), steps as
// before, so a run is the same bit for bit with or without this.
bool PhysicsWorld::StepWouldDoNothing(float sub_step) const {
  if (stepped_contacts_ < 0 || sub_step != stepped_sub_step_) return false;
  if (world_->GetContactCount() != stepped_contacts_ || world_->GetJointCount() != stepped_joints_) return false;
  std::size_t i = 0;
  for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext(), ++i) {
    if (b->IsAwake() || i >= stepped_bodies_.size()) return false;
    const BodyMark& m = stepped_bodies_[i];
    const b2Vec2 p = b->GetPosition();
    const float angle = b->GetAngle();
    if (m.body != b || m.fixtures != b->GetFixtureList() || m.type != static_cast<int>(b->GetType()) ||
        !SameBits(&m.x, &p.x, sizeof(float)) || !SameBits(&m.y, &p.y, sizeof(float)) ||
        !SameBits(&m.angle, &angle, sizeof(float)))
      return false;
  }
  return i == stepped_bodies_.size();
}

void PhysicsWorld::MarkStepped(float sub_step) {
  stepped_bodies_.clear();
  for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    const b2Vec2 p = b->GetPosition();
    stepped_bodies_.push_back({b, b->GetFixtureList(), p.x, p.y, b->GetAngle(), static_cast<int>(b->GetType())});
  }
  stepped_contacts_ = world_->GetContactCount();
  stepped_joints_ = world_->GetJointCount();
  stepped_sub_step_ = sub_step;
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
