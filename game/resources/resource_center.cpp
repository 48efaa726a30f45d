/*
 * Works off the static list of pending deliverers from the front, one per step, inside engine
 * routines. Each step takes the deliverer off the list before it calls the receivers, since those
 * calls may add requests and so move the list's entries. A built-in load that finds nothing drops
 * its request, while a failed download keeps its place and is tried again. Both routines share the
 * Loading flag, so the start functions do not run them side by side.
 */
#include "game/resources/resource_center.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/net/http_client.h"
#include "engine/scene/scene.h"

namespace game {

// The cast gives null for a receiver that is no scene object. Such a receiver is held as a plain
// pointer and must outlive its request.
ReceiverTagPair::ReceiverTagPair(IResourceReceiver* receiver, std::int32_t tag)
    : _receiver(receiver), _object(dynamic_cast<engine::Object*>(receiver)), _tag(tag) {}

IResourceReceiver* ReceiverTagPair::Receiver() const {
  // IsSet() tells a handle that was bound and has lost its object from one that was never bound;
  // only the first means the receiver is gone.
  if (_object.IsSet() && _object.get() == nullptr) return nullptr;
  return _receiver;
}

void ResourceDeliver::DeliverRecource(const std::any& resource) {
  bool present = resource.has_value();
  // An any holding a null resource pointer still has a value, so the pointer itself is tested as
  // well.
  if (const auto* r = std::any_cast<std::shared_ptr<const engine::assets::Resource>>(&resource))
    present = *r != nullptr;
  if (present) {
    // A copy: a receiver may ask for more while it is being called.
    const std::vector<ReceiverTagPair> calls = receivers;
    for (const ReceiverTagPair& pair : calls)
      if (IResourceReceiver* receiver = pair.Receiver()) receiver->ReceiverResource(ResourceName, pair.Tag(), resource);
  }
  receivers.clear();
}

void ResourceDeliverWithBase::DeliverRecource(const std::any& resource) {
  // Receivers are served before caching, so a failure to store costs them nothing. A name already
  // cached keeps its first entry.
  ResourceDeliver::DeliverRecource(resource);
  if (!resource.has_value() || ResourceBase == nullptr || ResourceBase->contains(ResourceName)) return;
  try {
    ResourceBase->emplace(ResourceName, resource);
  } catch (const std::exception& ex) {
    CommonFunction::DebugError(
        fmt::format("ResourceDeliverWithBase: {} could not be cached: {}", ResourceName, ex.what()));
  }
}

bool ResourceCenter::IsPresent(IResourceReceiver* receiver) {
  if (receiver == nullptr) return false;
  // Borrows the pair's handle check; the tag is not read.
  return ReceiverTagPair(receiver, 0).Receiver() != nullptr;
}

void ResourceCenter::InitialInstance() {
  if (instance_.get() != nullptr) return;
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return;
  engine->scene().CreateNode("ResourceCenter").AddComponent<ResourceCenter>();
}

void ResourceCenter::StartLoadResources() {
  ResourceCenter* centre = instance_.get();
  // A running routine loops until the list is empty and so picks up new requests by itself. If
  // that is the web routine, they are downloaded rather than read from the built-in assets.
  if (centre != nullptr && !centre->Loading) centre->StartRoutine(centre->LoadFromResources());
}

void ResourceCenter::StartLoadFromWeb() {
  ResourceCenter* centre = instance_.get();
  if (centre != nullptr && !centre->Loading) centre->StartRoutine(centre->LoadFromWeb());
}

// The pointer holds only until that deliverer is delivered or the list is reset.
const ResourceDeliver* ResourceCenter::Pending(std::string_view path) {
  for (const auto& [p, deliver] : resourceDelivers)
    if (p == path) return deliver.get();
  return nullptr;
}

void ResourceCenter::ResetAll() {
  meshBase.clear();
  resourceTexture.clear();
  resourceDelivers.clear();
}

void ResourceCenter::OnCreate() {
  if (instance_.get() != nullptr && instance_.get() != this) {
    // Only one centre: this one takes no part and goes at the end of the frame.
    set_enabled(false);
    scene().Destroy(*this);
    return;
  }
  instance_ = engine::Ref<ResourceCenter>(this);
}

void ResourceCenter::OnDestroy() {
  // A surplus centre also ends up here and must not clear the handle of the one in charge.
  if (instance_.get() != this) return;
  if (Loading) StopAllRoutines();
  // A stopped routine does not reach its own reset of the flag.
  Loading = false;
  instance_.Reset();
}

bool ResourceCenter::LoadOneBuiltIn() {
  if (resourceDelivers.empty()) return false;
  const std::string path = resourceDelivers.front().first;
  std::any resource;
  if (auto loaded = engine::assets::LoadBuiltInResource(path)) {
    resource = std::shared_ptr<const engine::assets::Resource>(std::move(loaded));
  } else if (engine::Engine* engine = engine::Engine::Current()) {
    // Not a texture or a mesh: perhaps a node template.
    if (engine::Node* node = engine->templates().Find(path)) resource = NodeTemplate{engine::Ref<engine::Node>(node)};
  }
  // Taken out first: the deliverer must outlive its receivers' calls, which may queue more.
  std::unique_ptr<ResourceDeliver> deliver = std::move(resourceDelivers.front().second);
  resourceDelivers.erase(resourceDelivers.begin());
  // With nothing found the resource is still empty: no receiver is called, and the request is gone
  // from the list.
  deliver->DeliverRecource(resource);
  return true;
}

engine::Routine ResourceCenter::LoadFromResources() {
  Loading = true;
  // Waiting first lets further requests of the same frame join a deliverer before it is served.
  co_await engine::WaitEndOfFrame{};
  while (LoadOneBuiltIn()) co_await engine::WaitEndOfFrame{};
  Loading = false;
}

// A false result leaves the deliverer on the list, which is what makes the retry possible.
bool ResourceCenter::DeliverFromWeb(const std::string& path, engine::net::HttpTransfer& transfer) {
  if (!transfer.error().empty()) {
    CommonFunction::DebugError(fmt::format("the download of {} failed: {}", transfer.url(), transfer.error()));
    return false;
  }
  engine::assets::AssetPack* pack = transfer.archive();
  std::shared_ptr<const engine::assets::Resource> main;
  if (pack != nullptr) main = pack->MainAsset();
  if (main == nullptr) {
    CommonFunction::DebugError(fmt::format("ResourceCenter.LoadFromWeb: {} holds no archive with a main asset ({})",
                                           transfer.url(),
                                           pack ? "the main asset does not decode" : transfer.archive_error()));
    return false;
  }
  // The list may have changed during the download, so the entry is looked up again by path. If
  // ResetAll() removed it, the asset is dropped and the result is still true, as there is nothing
  // to retry.
  for (auto it = resourceDelivers.begin(); it != resourceDelivers.end(); ++it) {
    if (it->first != path) continue;
    std::unique_ptr<ResourceDeliver> deliver = std::move(it->second);
    resourceDelivers.erase(it);
    deliver->DeliverRecource(std::any(main));
    // The erase has invalidated the iterator, so the loop must end here.
    break;
  }
  return true;
}

engine::Routine ResourceCenter::LoadFromWeb() {
  Loading = true;
  co_await engine::WaitEndOfFrame{};
  while (!resourceDelivers.empty()) {
    // A copy, because the list can change or reallocate while the routine is suspended.
    const std::string path = resourceDelivers.front().first;
    std::shared_ptr<engine::net::HttpTransfer> transfer =
        engine::net::HttpClient::Current()
            ? engine::net::HttpClient::Current()->Get(ResourcesURL + path)
            : engine::net::HttpTransfer::Failed(ResourcesURL + path, "no HTTP client is running");
    const engine::WaitTransfer arrived{transfer};  // named: see engine/routine/routine.h
    co_await arrived;
    const bool delivered = DeliverFromWeb(path, *transfer);
    // Comes after delivery, which reads the archive out of the transfer.
    transfer->Dispose();
    // The failed request stays in front, so those behind it wait until it succeeds or the list is
    // reset.
    if (!delivered) {
      const engine::WaitSeconds retry{kWebRetrySeconds};
      co_await retry;
    }
    co_await engine::WaitEndOfFrame{};
  }
  Loading = false;
}

}  // namespace game
