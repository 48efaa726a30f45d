/*
 * Looks up component types, and their fields and methods, by name. Global also connects the
 * registry to the scene, so that copied components have their references remapped through these
 * tables.
 */
#include "engine/scenedata/component_registry.h"

#include "engine/scenedata/clone_remap.h"

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine::scenedata {

const ComponentField* ComponentType::FindField(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view method) const {
  for (const auto& m : methods)
    if (m.name == method) return &m;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Global() {
  // Built once, on the first call, and never deleted. The clone hook is installed then too, so
  // copies made before that call are not remapped by it.
  static ComponentRegistry* registry = [] {
    auto* r = new ComponentRegistry();
    // Every template copy, by whoever makes it, gets its references remapped.
    Scene::SetCloneHook([](Component& copy, const CloneMap& map) { RemapReferences(copy, map); });
    return r;
  }();
  return *registry;
}

void ComponentRegistry::Add(const ComponentType& type) {
  for (const auto& f : type.fields) {
    if (f.name == "type" || f.name == "enabled")
      log::Error(fmt::format("component {}: a field may not be called \"{}\" (scene data uses that key itself)",
                             type.name, f.name));
  }
  auto it = types_.find(type.name);
  if (it != types_.end()) {
    // The same `self` function means the same type registered again, which is no error.
    if (it->second.self != type.self)
      log::Error(fmt::format("two component types are registered as \"{}\"; the later one wins", type.name));
    it->second = type;
    return;
  }
  // Only the key is copied; the entry's name and spans still point at the caller's tables, which
  // must outlive the registry.
  types_.emplace(std::string(type.name), type);
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

}  // namespace engine::scenedata
