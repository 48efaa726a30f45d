#pragma once
// The one component base. Lifecycle hooks, in the order the scene calls them:
//   OnCreate   once, when the component first becomes live (its node active
//              in the hierarchy); for a loaded scene or template every OnCreate
//              of the batch runs before any OnEnable or OnStart
//   OnEnable   each time it becomes live (active and enabled)
//   OnStart    once, at the start of the next per-frame phase after it became live,
//              before its first OnUpdate
//   OnUpdate   every tick while live, in update order (lower first, then creation),
//              unless its updates sleep (SleepUpdates) until woken
//   OnDisable  each time it stops being live
//   OnFocus    application focus gained or lost
//   OnQuit     once, when the application quits
//   OnDestroy  once, when it is destroyed (only if OnCreate ran)
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/routine/routine.h"
#include "engine/scene/object.h"

namespace engine {

class Node;
class Scene;

class Component : public Object {
 public:
  Component() = default;
  // A copy is a fresh component: no node, not created, not started.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  Node& node() const { return *node_; }
  Scene& scene() const;
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool created() const { return created_; }
  bool started() const { return started_; }

  // Lower runs earlier in the per-frame phase; the controller uses a low value.
  virtual int UpdateOrder() const { return 0; }
  // The type's name as scene data writes it.
  virtual std::string_view TypeName() const = 0;
  // A copy for cloning a template; null for a type that cannot be copied.
  virtual std::unique_ptr<Component> Clone() const = 0;

  // Routines hosted by this component end when it is destroyed.
  std::uint64_t StartRoutine(Routine routine);
  void StopRoutine(std::uint64_t id);
  void StopAllRoutines();

  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // The base does nothing and says so: the scene then leaves the component
  // out of its per-frame walk (most components have no per-frame work).
  // An override must not call it.
  virtual void OnUpdate() { update_is_noop_ = true; }
  // A component whose per-frame work comes and goes (a countdown, a motion
  // that ends) leaves the walk while it has nothing to do and comes back when
  // something starts it again, so a still scene costs only what moves. Both
  // may be called at any time, also from inside an OnUpdate; a woken
  // component later in this tick's update order still runs this tick.
  void SleepUpdates();
  void WakeUpdates();
  // Sleeps until a key goes down (or WakeUpdates): for work that only a key
  // pressed in this tick starts, so that the ticks without one, nearly all
  // of them, do not ask. The input phase wakes it before the walk, and it
  // runs in that tick as if it had stayed awake.
  void SleepUntilKey();
  bool updates_asleep() const { return updates_asleep_; }
  virtual void OnFocus(bool /*focused*/) {}
  virtual void OnQuit() {}
  virtual void OnDestroy() {}

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;        // active and enabled, as far as the scene has processed
  bool enable_ran_ = false;  // OnEnable ran and OnDisable has not
  bool destroy_queued_ = false;
  bool update_is_noop_ = false;  // OnUpdate is the base's: nothing to call each tick
  bool updates_asleep_ = false;  // SleepUpdates until WakeUpdates
  bool awaits_key_ = false;      // among the scene's sleepers until a key
  bool in_walk_ = false;         // in the scene's per-frame walk
  int walk_order_ = 0;           // UpdateOrder() when it joined the walk
  std::uint64_t sequence_ = 0;  // creation order, for a stable update order
};

}  // namespace engine

// Declares the type name and the copy used by template cloning.
#define MARBLE_COMPONENT(Type)                                                        \
 public:                                                                              \
  static constexpr std::string_view kTypeName = #Type;                                \
  std::string_view TypeName() const override { return kTypeName; }                    \
  std::unique_ptr<::engine::Component> Clone() const override {                       \
    return std::make_unique<Type>(*this);                                             \
  }                                                                                   \
                                                                                      \
 private:
