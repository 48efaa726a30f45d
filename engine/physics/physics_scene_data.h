/*
 * Describes the physics components to scene data as tables that tie a property name to a getter
 * and a setter. Each MarbleSceneComponent overload builds the table for one component; its pointer
 * parameter has no name and serves only to pick the overload. RegisterPhysicsComponents then adds
 * the same four types to a registry.
 */
#pragma once
// What the physics components show to scene data: their settings through the
// getters and setters, so a value set from a file goes through the same
// checks as one set in code.
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/type_descriptor.h"
#include "engine/scenedata/component_registry.h"
#include "engine/scenedata/component_table.h"

namespace engine::physics {

MARBLE_ENUM(BodyType, Static, Kinematic, Dynamic)

constexpr auto MarbleSceneComponent(const Rigidbody*) {
  using namespace engine::scenedata;
  using R = Rigidbody;
  // The getters and setters are template arguments, so renaming one in Rigidbody without changing
  // it here fails at compile time, not when a scene is loaded.
  return Describe<R>(Fields(PropertyOf<R, &R::type, &R::set_type>("bodyType"),
                            PropertyOf<R, &R::gravity_scale, &R::set_gravity_scale>("gravityScale"),
                            PropertyOf<R, &R::mass, &R::set_mass>("mass"),
                            PropertyOf<R, &R::linear_damping, &R::set_linear_damping>("linearDamping"),
                            PropertyOf<R, &R::angular_damping, &R::set_angular_damping>("angularDamping"),
                            PropertyOf<R, &R::bullet, &R::set_bullet>("bullet"),
                            PropertyOf<R, &R::sleeping_allowed, &R::set_sleeping_allowed>("sleepingAllowed"),
                            PropertyOf<R, &R::fixed_rotation, &R::set_fixed_rotation>("fixedRotation")),
                     Methods());
}

// The settings every collider shares, then the shape's own.
#define MARBLE_COLLIDER_FIELDS(C)                                                   \
  PropertyOf<C, &C::is_trigger, &C::set_trigger>("isTrigger"),                      \
      PropertyOf<C, &C::friction, &C::set_friction>("friction"),                    \
      PropertyOf<C, &C::restitution, &C::set_restitution>("restitution"),           \
      PropertyOf<C, &C::offset, &C::set_offset>("offset")

constexpr auto MarbleSceneComponent(const CircleCollider*) {
  using namespace engine::scenedata;
  using C = CircleCollider;
  // The shared fields leave out the material, so a collider set up from these alone uses its own
  // friction and restitution.
  return Describe<C>(Fields(MARBLE_COLLIDER_FIELDS(C), PropertyOf<C, &C::radius, &C::set_radius>("radius")),
                     Methods());
}

constexpr auto MarbleSceneComponent(const BoxCollider*) {
  using namespace engine::scenedata;
  using C = BoxCollider;
  // The size is the full width and height: 2 by 1 reaches 1 and 0.5 from the centre.
  return Describe<C>(Fields(MARBLE_COLLIDER_FIELDS(C), PropertyOf<C, &C::size, &C::set_size>("size")), Methods());
}

constexpr auto MarbleSceneComponent(const ChainCollider*) {
  using namespace engine::scenedata;
  using C = ChainCollider;
  // Both setters end in ShapeChanged, so on a collider already in a world, setting points and then
  // loop asks for two rebuilds.
  return Describe<C>(Fields(MARBLE_COLLIDER_FIELDS(C), PropertyOf<C, &C::points, &C::set_points>("points"),
                            PropertyOf<C, &C::loop, &C::set_loop>("loop")),
                     Methods());
}

#undef MARBLE_COLLIDER_FIELDS

// Collider itself is not added: its constructors are protected, so only the concrete shapes can be
// created.
inline void RegisterPhysicsComponents(engine::scenedata::ComponentRegistry& registry) {
  registry.Add<Rigidbody>();
  registry.Add<CircleCollider>();
  registry.Add<BoxCollider>();
  registry.Add<ChainCollider>();
}

}  // namespace engine::physics
