#pragma once
// What the physics world's files share: conversions between world and
// physics units, a node's own matrix, and the checks for numbers that
// Box2D must not see. Only the physics world's own files include this.
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"

namespace engine::physics::internal {

inline constexpr float kDegreesPerRadian = 180.0F / std::numbers::pi_v<float>;
inline constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0F;

inline b2Vec2 ToB2(Vec2 world) { return {ToPhysics(world.x), ToPhysics(world.y)}; }
inline Vec2 FromB2(b2Vec2 physics) { return {ToWorld(physics.x), ToWorld(physics.y)}; }
inline bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The node's own matrix; the trigonometry is skipped for the common
// unrotated node (a board of pins is mostly that).
inline Mat4 LocalOf(const Node& node) {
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

inline Collider* ColliderOf(const b2Fixture* fixture) {
  return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

inline std::string Where(const Component& component) {
  return fmt::format("{} on {}", component.TypeName(), component.node().Path());
}

// An affine 2x3 transform [a b tx; c d ty] from a collider's local units to
// its body's frame in physics units.
struct Affine {
  float a, b, tx, c, d, ty;
  b2Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
};
inline Affine AffineOf(const float t[6]) { return {t[0], t[1], t[2], t[3], t[4], t[5]}; }

inline bool FiniteB2(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

inline bool SameBits(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

}  // namespace engine::physics::internal
