#pragma once
// Surface properties that several colliders can share (all the pins of a
// board, say). A collider with a material uses it instead of its own
// friction and restitution.
namespace engine::physics {

struct PhysicsMaterial {
  // Coulomb friction, usually 0 to 1. Two touching colliders use the square
  // root of the product of theirs (Box2D's mixing rule).
  float friction = 0.4F;
  // 0 is a dead stop, 1 a perfect bounce. Two touching colliders use the
  // larger of theirs.
  float bounciness = 0.0F;
};

}  // namespace engine::physics
