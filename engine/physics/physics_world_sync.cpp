// The node side of a tick: moves the game made taken to the bodies before
// the steps, the bodies' new poses written to their nodes after them.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/physics_world_internal.h"

namespace engine::physics {
using namespace internal;

void PhysicsWorld::SyncFromNodes(float dt) {
  // Copies: a rebuild that finds a collider moved out of its body re-homes it.
  sync_bodies_.assign(bodies_.begin(), bodies_.end());
  for (Rigidbody* rb : sync_bodies_) {
    auto& link = rb->link_;
    if (!link.body) continue;
    if (Unmoved(*rb)) {
      // What the compares below would find: the same pose, the same shapes.
      if (link.move_pending && rb->type_ == BodyType::Kinematic && dt > 0.0F) {
        const b2Vec2 target = ToB2(link.move_target);
        link.body->SetLinearVelocity((1.0F / dt) * (target - link.body->GetPosition()));
        if (link.move_rotates)
          link.body->SetAngularVelocity((link.move_rotation * kRadiansPerDegree - link.body->GetAngle()) / dt);
      }
      continue;
    }
    const Pose pose = BodyPose(*rb);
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
    sync_colliders_.assign(link.colliders.begin(), link.colliders.end());
    for (Collider* c : sync_colliders_) {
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
    // Still in the world with its shapes (a re-homed collider may have taken it out).
    if (link.body) link.synced_epoch = Node::PoseEpoch();
  }

  // Static colliders: a moved parent moves its group's body (contacts
  // survive); a collider whose own node changed is rebuilt in place. Only
  // nodes written since the last tick are compared (their pose stamps).
  std::vector<Collider*> moved_out;
  const std::uint64_t now = Node::PoseEpoch();
  for (auto& group : groups_) {
    if (!group->base_ref) {
      // Its node is gone, though a collider moved out from under it is still here.
      moved_out.insert(moved_out.end(), group->colliders.begin(), group->colliders.end());
      continue;
    }
    const std::uint64_t since = group->synced_stamp;
    group->synced_stamp = now;
    // Nothing from the base up has been written since the last look: its pose is the same.
    const bool base_touched = group->base->LatestPoseStamp() > since;
    // Nor below it: every collider is where it was.
    if (!base_touched && group->base->SubtreePoseStamp() <= since) continue;
    bool rescaled = false;
    Vec3 scale = group->synced_scale;
    if (base_touched) {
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
      rescaled = !SameBits(&pose.scale, &group->synced_scale, sizeof(Vec3));
      group->synced_scale = pose.scale;
      scale = pose.scale;
    }
    for (Collider* c : group->colliders) {
      const Node& node = c->node();
      const Node* base_now = node.parent() ? node.parent() : &node;  // StaticBase, without the call
      if (base_now != group->base) {
        moved_out.push_back(c);  // moved under another parent
        continue;
      }
      if (!rescaled && node.pose_stamp() <= since) continue;  // an unmoved pin costs a compare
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
      ShapeTransform(*c, scale, transform);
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
    const Place place = BodyPlace(*rb);
    link.synced_position = place.position;
    link.synced_rotation = place.rotation;
    // The body's shapes matched their nodes before the steps, and only this node moved since.
    if (link.synced_epoch != 0) link.synced_epoch = Node::PoseEpoch();
  }
}

}  // namespace engine::physics
