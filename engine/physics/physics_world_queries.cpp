// Questions the game asks the world: what a ray hits, what holds a point.
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/physics/physics_world_internal.h"

namespace engine::physics {
using namespace internal;

// Answers ray and point queries by letting Box2D offer fixtures to a callback that keeps one best
// candidate. Positions are converted to physics units on the way in, and a ray's hit point back to
// world units. Input that is not finite finds nothing, and ties go to the collider with the lower
// serial.
std::optional<RaycastHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float max_distance,
                                                bool include_triggers) const {
  const float length = direction.Length();
  if (!Finite(origin) || !std::isfinite(length) || length <= 0.0F || !std::isfinite(max_distance) ||
      max_distance <= 0.0F)
    return std::nullopt;
  // The length of direction does not matter: from the origin, (0, 2) with max_distance 10 is
  // scaled by 5 and ends at (0, 10).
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
      // Clips the ray to this hit, so Box2D drops what lies farther, whatever order it visits
      // fixtures in.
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
  // A fraction of the whole ray needs no unit conversion: 0.25 of 10 is 2.5.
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
      // The box only gathers candidates; this tests the true shape. Chains have no inside, so they
      // never match.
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

}  // namespace engine::physics
