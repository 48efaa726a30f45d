#pragma once
// The physics world: one Box2D world for one scene, run as the engine's
// physics phase. Each tick it
//   1. takes the node moves the game made since the last tick to the bodies
//      (teleports, moved static colliders, changed scales) and sets kinematic
//      bodies moving towards their MovePosition targets,
//   2. runs `sub_steps` Box2D steps of tick / sub_steps seconds each,
//   3. writes the moving bodies' positions and rotations to their nodes,
//   4. hands the contact and trigger events of those steps to the listening
//      components (ContactListener), sorted by step and then by the creation
//      order of the two colliders, so the order is the same on every run.
// Box2D's own callbacks only record; no game code runs inside a step, so a
// listener may move, enable, disable or destroy anything.
//
// Components find the world of their scene themselves (PhysicsWorld::For);
// components that became live before the world existed are picked up when it
// is made. The world must be destroyed before its engine and scene.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/units.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;

namespace engine::physics {

namespace detail {
// One fixed body for the static colliders under one node (their parent):
// placed at that node's world position and rotation, shapes in its frame.
struct StaticGroup {
  const Node* base = nullptr;
  Ref<Node> base_ref;  // the base can be destroyed while a moved child still points here
  b2Body* body = nullptr;
  Vec2 synced_position{};
  float synced_rotation = 0;
  Vec3 synced_scale{1, 1, 1};
  // Node::PoseEpoch() when the group and its colliders were last compared
  // with their nodes: a node whose stamp is not later has not moved since.
  std::uint64_t synced_stamp = 0;
  std::vector<Collider*> colliders;  // in the order they joined
};
}  // namespace detail

struct WorldSettings {
  // World units per second squared (Box2D gets it times the physics scale).
  Vec2 gravity{0.0F, -9.81F};
  // Box2D steps per tick. Eight steps of 1/480 s keep the ball's travel per
  // step below its own radius at launch speed, so pin contacts begin where
  // they should and restitution acts at the right moment (see docs/physics.md).
  int sub_steps = 8;
  // Box2D's solver iterations per step (its own recommended values).
  int velocity_iterations = 8;
  int position_iterations = 3;
  bool allow_sleeping = true;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec2 point{};      // world units
  Vec2 normal{};     // unit, facing the ray's origin
  float distance = 0;  // world units from the origin
};

class PhysicsWorld final : public TickSystem {
 public:
  // Joins the engine's physics phase and serves the engine's scene.
  explicit PhysicsWorld(Engine& engine, WorldSettings settings = {});
  // A world for a scene without an engine loop: the owner calls Tick.
  explicit PhysicsWorld(Scene& scene, WorldSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world serving `scene`, or null.
  static PhysicsWorld* For(const Scene& scene);

  // One physics phase of `delta_seconds` (the engine passes the scaled tick).
  // A zero or negative time steps nothing but still syncs nodes and hands
  // out pending events.
  void Tick(float delta_seconds) override;

  Scene& scene() const { return *scene_; }
  const WorldSettings& settings() const { return settings_; }
  Vec2 gravity() const { return settings_.gravity; }
  void set_gravity(Vec2 gravity);
  // 1 to 64; other values are clamped (with a warning).
  void set_sub_steps(int sub_steps);

  // The physics step as the game sees it: one physics phase per tick, so
  // this is the tick, 1/60 s.
  float FixedDeltaTime() const { return static_cast<float>(Time::kTickSeconds); }
  // One Box2D step: the tick divided by the sub-steps.
  float SubStepSeconds() const { return FixedDeltaTime() / static_cast<float>(settings_.sub_steps); }
  // Box2D steps run so far.
  std::uint64_t steps_run() const { return steps_run_; }

  // The closest collider along a ray from `origin` in `direction` within
  // `max_distance` (world units). Triggers are skipped unless asked for.
  std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float max_distance,
                                    bool include_triggers = false) const;
  // A collider whose shape contains `point` (chains contain nothing); the
  // earliest created when several do.
  Collider* OverlapPoint(Vec2 point, bool include_triggers = true) const;

  // Box2D bodies in the world (static colliders share one per parent node).
  int body_count() const;
  // A hash of every body's position, angle and velocities, in Box2D's body
  // order: equal on two runs exactly when the simulations agree bit for bit.
  std::uint64_t StateHash() const;

 private:
  friend class Rigidbody;
  friend class Collider;
  class Recorder;

  struct Pose {
    Mat4 world;
    float rotation = 0;  // degrees, summed up the tree
    Vec3 scale{1, 1, 1};   // lossy scale
  };
  struct PairKey {
    std::uint64_t a = 0, b = 0;  // serials, a < b
    bool operator==(const PairKey&) const = default;
  };
  struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const { return std::hash<std::uint64_t>{}(k.a * 0x9E3779B97F4A7C15ULL ^ k.b); }
  };
  struct Event {
    std::uint64_t step = 0;
    PairKey key;
    bool begin = false;
    bool trigger = false;
    Ref<Collider> a, b;  // a has the lower serial
    Vec2 point{};
    Vec2 normal{};       // from a towards b
    Vec2 velocity_a{}, velocity_b{};
  };

  void Init();
  void AdoptLiveComponents(Node& node);

  // Component entry points.
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void RehomeSubtree(Node& node);
  void Rehome(Collider& collider);
  void RemoveCollider(Collider& collider);
  void RebuildFixtures(Collider& collider);
  void RefreshMaterial(Collider& collider);
  void ApplyMass(Rigidbody& body);
  void ApplyBodySettings(Rigidbody& body);
  void TeleportBody(Rigidbody& body, Vec3 world_position);
  void CheckBulletOverlap(Rigidbody& body);

  // Helpers.
  static Rigidbody* FindRigidbody(const Node& node);
  Pose PoseOf(const Node& node);
  // PoseOf(rb.node()), its parent's pose kept on the body between moves.
  Pose BodyPose(Rigidbody& rb);
  // Of BodyPose, only the place (the matrix's last column, the same bits)
  // and the rotation: no trigonometry of the node's own angle.
  struct Place {
    Vec2 position;
    float rotation = 0;
  };
  Place BodyPlace(Rigidbody& rb);
  // The parent's part of BodyPose: kept on the body until a stamp above it moves.
  void KeepParentPose(Rigidbody& rb);
  // Whether nothing from the body's node up, nor any of its colliders' nodes,
  // has been written since the body and its shapes last matched them.
  static bool Unmoved(const Rigidbody& rb);
  static const Node& StaticBase(const Collider& collider);
  detail::StaticGroup& GroupFor(const Node& base);
  b2Body* BodyOf(const Collider& collider) const;
  static bool ShapeTransform(const Collider& collider, Vec3 base_scale, float out[6]);
  void CreateFixtures(Collider& collider, b2Body& body, const float transform[6]);
  void DestroyFixtures(Collider& collider);

  // Tick stages.
  void SyncFromNodes(float dt);
  void WriteToNodes();
  void DispatchEvents();
  // The components that hear `collider`'s contacts, into `out`.
  static void ListenersOf(Collider& collider, std::vector<Ref<Component>>& out);
  void RetryDeferredBullets();
  void WakeBodiesTouching(const std::vector<b2Fixture*>& fixtures);
  void WakeBodiesTouching(b2Body& body);

  // Whether Box2D's step would leave the world as it is: every body asleep
  // and nothing written into the world since the last step (see Tick).
  bool StepWouldDoNothing(float sub_step) const;
  void MarkStepped(float sub_step);
  // Box2D callbacks (recording only).
  void OnContact(b2Contact& contact, bool begin);

  Engine* engine_ = nullptr;
  Scene* scene_ = nullptr;
  WorldSettings settings_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Recorder> recorder_;
  std::vector<Rigidbody*> bodies_;           // in the order they entered
  std::unordered_map<PairKey, int, PairKeyHash> touching_;  // fixture contacts per collider pair
  std::vector<Event> events_;
  // Kept between ticks so a tick allocates nothing once they have grown.
  std::vector<Event> dispatching_;
  std::vector<Rigidbody*> sync_bodies_;
  std::vector<Collider*> sync_colliders_;
  std::vector<Ref<Component>> dispatch_listeners_;
  std::vector<std::unique_ptr<detail::StaticGroup>> groups_;  // in the order they were made
  std::unordered_map<std::uint64_t, detail::StaticGroup*> group_of_base_;  // by the base's object id
  std::uint64_t steps_run_ = 0;
  // Each body as the last step left it (before the nodes were written back),
  // to tell a world that has not changed since from one the game wrote into.
  struct BodyMark {
    const b2Body* body;
    const b2Fixture* fixtures;  // the head of its fixture list: a new fixture goes first
    float x, y, angle;
    int type;
  };
  std::vector<BodyMark> stepped_bodies_;
  int stepped_contacts_ = -1;  // -1: no step yet
  int stepped_joints_ = 0;
  float stepped_sub_step_ = 0;
  bool ticking_ = false;
  bool in_step_ = false;  // inside Box2D's Step: events are stamped with the step
};

}  // namespace engine::physics
