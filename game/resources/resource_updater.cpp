/*
 * Ties a resource station to a component's life: made in OnCreate, asked for update information in
 * OnStart, stepped in OnUpdate and released in OnDestroy.
 */
#include "game/resources/resource_updater.h"

#include "engine/log/log.h"
#include "engine/scene/node.h"
#include "game/services/corutine_instance.h"

namespace game {

void ResourceUpdater::OnCreate() {
  // A second updater leaves the first in place, though it still makes its own station.
  if (inst_.get() == nullptr) inst_ = engine::Ref<ResourceUpdater>(this);
  // The loader's routines run on the scene's shared host (Game/CorutineInstance).
  if (CorutineInstance::Inst() == nullptr)
    engine::log::Error("ResourceUpdater: the scene has no CorutineInstance; no update check can run");
  station_ = std::make_unique<ResourceStation>();
}

void ResourceUpdater::OnStart() {
  if (station_) station_->DownloadUpdateInfo();
}

void ResourceUpdater::OnUpdate() {
  if (station_) station_->Update();
}

void ResourceUpdater::OnDestroy() {
  station_.reset();
  if (inst_.get() == this) inst_.Reset();
}

}  // namespace game
