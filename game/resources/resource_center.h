#pragma once
// Loads meshes and textures by name on request and hands each one, once it
// has arrived, to every receiver that asked for it. A resource in the cache
// is handed over at once; requests for one still pending gather on one
// deliverer, so it is loaded once. The centre loads one pending resource per
// frame from the built-in assets (LoadFromResources), or over HTTP from
// ResourcesURL, where each resource is a packed-asset archive whose main
// asset is the resource (LoadFromWeb).
//
// The centre is a component that exists at most once; its caches and
// pending deliverers are static, so requests made while no centre lives are
// kept until one does. Resources are handed out as std::any holding
// std::shared_ptr<const engine::assets::Texture> / <const Mesh> (or, for a
// deliverer of parts, a pointer to the part).
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/resource.h"
#include "engine/net/http_client.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "game/services/common_function.h"

namespace game {

class IResourceReceiver {
 public:
  virtual ~IResourceReceiver() = default;
  virtual void ReceiverResource(const std::string& resourceName, std::int32_t tag, const std::any& resource) = 0;
};

// A receiver and its tag. A receiver that is also a scene object is held by
// a checked handle, so one destroyed before delivery is skipped.
class ReceiverTagPair {
 public:
  ReceiverTagPair(IResourceReceiver* receiver, std::int32_t tag);
  IResourceReceiver* Receiver() const;  // null once a scene-object receiver is gone
  std::int32_t Tag() const { return _tag; }

 private:
  IResourceReceiver* _receiver = nullptr;
  engine::Ref<engine::Object> _object;
  std::int32_t _tag = 0;
};

class ResourceDeliver {
 public:
  virtual ~ResourceDeliver() = default;
  std::string ResourceName;
  std::string ResourcePath;
  std::vector<ReceiverTagPair> receivers;

  // Hands a loaded resource to every present receiver in request order; an
  // empty resource (a failed load) reaches none. The list is cleared either way.
  virtual void DeliverRecource(const std::any& resource);
  void AddReceiver(IResourceReceiver* receiver, std::int32_t tag) { receivers.emplace_back(receiver, tag); }
};

// Caches into an untyped map.
class ResourceDeliverWithBase final : public ResourceDeliver {
 public:
  explicit ResourceDeliverWithBase(std::map<std::string, std::any>* base) : ResourceBase(base) {}
  void DeliverRecource(const std::any& resource) override;
  std::map<std::string, std::any>* ResourceBase;
};

// Caches resources of type T (a Texture or a Mesh).
template <class T>
class ResourceDeliverOf final : public ResourceDeliver {
 public:
  using Cache = std::map<std::string, std::shared_ptr<const T>>;
  explicit ResourceDeliverOf(Cache* base) : ResourceBase(base) {}
  void DeliverRecource(const std::any& resource) override {
    std::shared_ptr<const T> typed;
    if (const auto* any = std::any_cast<std::shared_ptr<const engine::assets::Resource>>(&resource))
      typed = std::dynamic_pointer_cast<const T>(*any);
    ResourceDeliver::DeliverRecource(typed ? std::any(typed) : resource);
    if (typed && ResourceBase != nullptr && !ResourceBase->contains(ResourceName))
      ResourceBase->emplace(ResourceName, typed);
  }
  Cache* ResourceBase;
};

// A node template as a loaded resource.
struct NodeTemplate {
  engine::Ref<engine::Node> node;
};

// Caches a part of type T found on a loaded node template, before it
// delivers the part.
template <class T>
class ComponentResourceDeliver final : public ResourceDeliver {
 public:
  using Cache = std::map<std::string, engine::Ref<T>>;
  explicit ComponentResourceDeliver(Cache* base) : ResourceBase(base) {}
  void DeliverRecource(const std::any& resource) override {
    if (ResourceBase == nullptr) return;
    const auto* node_template = std::any_cast<NodeTemplate>(&resource);
    engine::Node* node = node_template ? node_template->node.get() : nullptr;
    T* part = node ? node->GetComponent<T>() : nullptr;
    if (part == nullptr) return;  // receivers stay: neither called nor cleared
    ResourceBase->try_emplace(ResourceName, engine::Ref<T>(part));
    ResourceDeliver::DeliverRecource(std::any(part));
  }
  Cache* ResourceBase;
};

class ResourceCenter final : public engine::Component {
  MARBLE_COMPONENT(ResourceCenter)

 public:
  static constexpr std::string_view MESH_PATH = "Mesh/";
  static constexpr std::string_view TEXTURE_PATH = "Textures/";
  // Base URL of LoadFromWeb, ending with "/"; from the settings.
  static inline std::string ResourcesURL;
  // A web load that failed is tried again after this many seconds (not on
  // the very next frame, which would hammer the server and flood the log).
  static constexpr float kWebRetrySeconds = 2.0F;

  using MeshCache = std::map<std::string, std::shared_ptr<const engine::assets::Mesh>>;
  using TextureCache = std::map<std::string, std::shared_ptr<const engine::assets::Texture>>;
  static inline MeshCache meshBase;
  static inline TextureCache resourceTexture;

  static ResourceCenter* instance() { return instance_.get(); }
  bool Loading = false;

  // Makes a node "ResourceCenter" with a centre when none lives.
  static void InitialInstance();
  static void StartLoadResources();
  // The same for the HTTP routine.
  static void StartLoadFromWeb();

  static void LoadMesh(IResourceReceiver* receiver, std::string_view meshName) { LoadMesh(receiver, 0, meshName); }
  static void LoadMesh(IResourceReceiver* receiver, std::int32_t tag, std::string_view meshName) {
    LoadResource<engine::assets::Mesh>(receiver, tag, &meshBase, meshName,
                                       std::string(MESH_PATH) + std::string(meshName));
  }
  static void LoadTexture(IResourceReceiver* receiver, std::int32_t tag, std::string_view textureName) {
    LoadResource<engine::assets::Texture>(receiver, tag, &resourceTexture, textureName,
                                          std::string(TEXTURE_PATH) + std::string(textureName));
  }

  template <class T, class Map>
  static void LoadResource(IResourceReceiver* receiver, std::int32_t tag, Map* resourceBase,
                           std::string_view resourceName, const std::string& resourcePath);
  template <class T, class Map>
  static void AddReceiver(IResourceReceiver* receiver, std::int32_t tag, std::string_view resourceName,
                          const std::string& resourcePath, Map* resourceBase);

  engine::Routine LoadFromResources();
  engine::Routine LoadFromWeb();

  // The pending deliverers, in request order (for tests and the debug view).
  static std::size_t PendingCount() { return resourceDelivers.size(); }
  static const ResourceDeliver* Pending(std::string_view path);
  // Forgets caches and pending requests (tests).
  static void ResetAll();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  static bool IsPresent(IResourceReceiver* receiver);
  // One step of each routine: false when nothing is pending.
  bool LoadOneBuiltIn();
  // Delivers the archive's main asset; false (after logging) when the
  // transfer failed or held no archive.
  bool DeliverFromWeb(const std::string& path, engine::net::HttpTransfer& transfer);

  static inline engine::Ref<ResourceCenter> instance_;
  static inline std::vector<std::pair<std::string, std::unique_ptr<ResourceDeliver>>> resourceDelivers;
};

template <class T, class Map>
void ResourceCenter::LoadResource(IResourceReceiver* receiver, std::int32_t tag, Map* resourceBase,
                                  std::string_view resourceName, const std::string& resourcePath) {
  if (resourceName.empty()) return;
  if (resourceBase != nullptr) {
    if (const auto it = resourceBase->find(std::string(resourceName)); it != resourceBase->end()) {
      if (IsPresent(receiver)) {
        if constexpr (std::is_base_of_v<engine::Component, T>) {
          receiver->ReceiverResource(std::string(resourceName), tag, std::any(it->second.get()));
        } else {
          receiver->ReceiverResource(std::string(resourceName), tag, std::any(it->second));
        }
      }
      return;
    }
  }
  AddReceiver<T>(receiver, tag, resourceName, resourcePath, resourceBase);
}

template <class T, class Map>
void ResourceCenter::AddReceiver(IResourceReceiver* receiver, std::int32_t tag, std::string_view resourceName,
                                 const std::string& resourcePath, Map* resourceBase) {
  for (auto& [path, deliver] : resourceDelivers) {
    if (path == resourcePath) {
      deliver->AddReceiver(receiver, tag);
      return;
    }
  }
  std::unique_ptr<ResourceDeliver> deliver;
  if constexpr (std::is_base_of_v<engine::Component, T>) {
    deliver = std::make_unique<ComponentResourceDeliver<T>>(resourceBase);
  } else {
    deliver = std::make_unique<ResourceDeliverOf<T>>(resourceBase);
  }
  deliver->ResourceName = std::string(resourceName);
  deliver->ResourcePath = resourcePath;
  deliver->AddReceiver(receiver, tag);
  resourceDelivers.emplace_back(resourcePath, std::move(deliver));
  StartLoadResources();
}

}  // namespace game
