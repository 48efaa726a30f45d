/*
 * Turns changes to a component's own flags into calls on its scene, which keeps the liveness, the
 * per-frame walk and the routines. The enabled and sleep flags are written before the scene is
 * told, and without a node they are only recorded.
 */
#include "engine/scene/component.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

Scene& Component::scene() const { return node_->scene(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (node_) node_->scene().RefreshLiveness(*node_);
}

bool Component::IsActiveAndEnabled() const { return live_; }

void Component::SleepUpdates() {
  if (updates_asleep_) return;
  updates_asleep_ = true;
  if (node_) node_->scene().LeaveWalk(*this);
}

void Component::WakeUpdates() {
  if (!updates_asleep_) return;
  updates_asleep_ = false;
  if (node_) node_->scene().JoinWalk(*this);
}

void Component::SleepUntilKey() {
  SleepUpdates();
  // The flag keeps a repeated call from queueing the component twice.
  if (node_ && !awaits_key_) {
    awaits_key_ = true;
    node_->scene().AwaitKey(*this);
  }
}

std::uint64_t Component::StartRoutine(Routine routine) { return scene().routines().Start(*this, std::move(routine)); }
void Component::StopRoutine(std::uint64_t id) { scene().routines().Stop(id); }
void Component::StopAllRoutines() { scene().routines().StopAllOf(*this); }

}  // namespace engine
