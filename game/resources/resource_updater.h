#pragma once
// The game's owner of a resource station: made at start-up when a resource
// server is set, it starts the update check once the scene runs and steps
// the station every frame. Without a server nothing is made and nothing is
// fetched.
//
// Inst() is the live updater, cleared when it is destroyed.
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/resources/resource_loader.h"

namespace game {

class ResourceUpdater final : public engine::Component {
  MARBLE_COMPONENT(ResourceUpdater)

 public:
  ResourceUpdater() = default;
  // Copies (template clones) start without a station of their own.
  ResourceUpdater(const ResourceUpdater& other) : engine::Component(other) {}

  static ResourceUpdater* Inst() { return inst_.get(); }
  ResourceStation* Station() { return station_.get(); }

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<ResourceUpdater> inst_;
  std::unique_ptr<ResourceStation> station_;
};

}  // namespace game
