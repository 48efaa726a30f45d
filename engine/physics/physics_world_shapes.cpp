// Poses and shapes: where a node sits in physics units, the static bodies
// shared by siblings, and a collider's Box2D fixtures.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/physics_world_internal.h"

namespace engine::physics {
using namespace internal;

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

void PhysicsWorld::KeepParentPose(Rigidbody& rb) {
  const Node* parent = rb.node().parent();
  auto& link = rb.link_;
  if (!parent) return;
  if (link.pose_parent != parent || link.parent_pose_epoch == 0 ||
      parent->LatestPoseStamp() > link.parent_pose_epoch) {
    const Pose above = PoseOf(*parent);
    link.pose_parent = parent;
    link.parent_pose_epoch = Node::PoseEpoch();
    link.parent_world = above.world;
    link.parent_rotation = above.rotation;
    link.parent_scale = above.scale;
  }
}

PhysicsWorld::Pose PhysicsWorld::BodyPose(Rigidbody& rb) {
  const Node& node = rb.node();
  auto& link = rb.link_;
  Pose pose;
  if (node.parent()) {
    KeepParentPose(rb);
    pose.world = link.parent_world;
    pose.rotation = link.parent_rotation;
    pose.scale = link.parent_scale;
  }
  // The last step of PoseOf, as it does it.
  pose.world = pose.world * LocalOf(node);
  pose.rotation += node.local_rotation();
  const Vec3 s = node.local_scale();
  pose.scale = {pose.scale.x * s.x, pose.scale.y * s.y, pose.scale.z * s.z};
  return pose;
}

PhysicsWorld::Place PhysicsWorld::BodyPlace(Rigidbody& rb) {
  const Node& node = rb.node();
  Pose above;
  if (node.parent()) {
    KeepParentPose(rb);
    above.world = rb.link_.parent_world;
    above.rotation = rb.link_.parent_rotation;
  }
  // The product's last column: the parent's matrix applied to the node's
  // place, summed in the order the product sums it.
  const Vec3 at = above.world.TransformPoint(node.local_position());
  return {{at.x, at.y}, above.rotation + node.local_rotation()};
}

bool PhysicsWorld::Unmoved(const Rigidbody& rb) {
  const std::uint64_t since = rb.link_.synced_epoch;
  if (since == 0 || rb.node().LatestPoseStamp() > since) return false;
  for (const Collider* c : rb.link_.colliders)
    if (&c->node() != &rb.node() && c->node().LatestPoseStamp() > since) return false;
  return true;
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

}  // namespace engine::physics
