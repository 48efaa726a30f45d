#pragma once
// The one scale between world units and Box2D's units, applied only where the
// physics adapter talks to Box2D. Everything the game sees (positions,
// velocities, forces, sizes) is in world units; Box2D only ever sees physics
// units ("metres").
//
// Why 20: the screen is 2 world units tall and the board (about 1280 board
// units tall) is scaled to fit it, so one board unit is 0.001 to 0.0016 world
// units. The smallest bodies are the pins (radius about 6 board units, 0.006
// to 0.01 world units) and the ball (radius about 14 board units). Box2D is
// tuned for moving bodies of 0.1 to 10 metres and a contact slop of 0.005 m,
// so at 20 physics units per world unit a pin is 0.12 to 0.19 m, the ball
// 0.28 to 0.44 m and the whole board about 25 to 40 m tall. The cost of a
// larger factor is speed: Box2D moves a body at most 2 m per step, which at
// eight sub-steps per tick caps speeds at 48 world units per second (the
// plunger launches at about 7).
namespace engine::physics {

inline constexpr float kPhysicsUnitsPerWorldUnit = 20.0F;
inline constexpr float kWorldUnitsPerPhysicsUnit = 1.0F / kPhysicsUnitsPerWorldUnit;

inline constexpr float ToPhysics(float world_units) { return world_units * kPhysicsUnitsPerWorldUnit; }
inline constexpr float ToWorld(float physics_units) { return physics_units * kWorldUnitsPerPhysicsUnit; }

}  // namespace engine::physics
