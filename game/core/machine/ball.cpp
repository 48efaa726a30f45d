#include "game/core/machine/ball.h"

#include <cmath>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/random/random.h"
#include "engine/scene/node.h"
#include "game/core/feedback/feedback.h"
#include "game/core/sound_manager.h"
#include "game/services/common_function.h"

namespace game {
namespace {

engine::Vec2 Unit(engine::Vec2 v) {
  const float len = v.Length();
  return len > 1e-9F ? v * (1.0F / len) : engine::Vec2{};
}

}  // namespace

void Ball::OnCollisionEnter(const engine::physics::Collision& collision) {
  engine::Node& other = collision.other_node();
  engine::log::Detail(other.name());
  if (other.name() != "dot") return;
  engine::physics::Rigidbody* body = rigbody.get();
  if (!body) return;
  const engine::Vec2 u = Unit(other.world_position().xy() - node().world_position().xy());
  const float k = engine::random::Shared().Range(-0.1F, 0.1F);
  body->set_velocity({u.x * Streath + k, u.y * Streath});
  if (SoundManager::Inst) SoundManager::Inst->PlaySound("bt");
  feedback::PinTouched(other);
}

void DotGroup::OnStart() {
  if (!OverriderPhysicMat) return;
  for (engine::Node* n : CommonFunction::GetNodesInChildren(&node()))
    if (n->GetComponent<engine::physics::Collider>()) n->set_name("dot");
}

void DotTrigger::OnTriggerEnter(engine::physics::Collider& other) { engine::log::Detail(other.node().name()); }

void PushForce::OnTriggerEnter(engine::physics::Collider& other) {
  engine::Node& entering = other.node();
  if (engine::log::DetailWanted()) engine::log::Info("@" + entering.name());
  if (entering.name() != "Ball") return;
  engine::physics::Rigidbody* body = other.attached_rigidbody();
  if (!body) return;
  // The pusher's forward is its local up axis in the world. The direction is
  // taken from forward minus the pusher's position, so it depends on where
  // the pusher sits as well as where it faces; the boards are laid out for it.
  const engine::Vec3 forward = node().WorldMatrix().TransformVector({0, 1, 0});
  const engine::Vec2 fwd = Unit(forward.xy());
  const engine::Vec2 dir = Unit(fwd - node().world_position().xy());
  body->set_velocity(dir * f);
}

}  // namespace game
