#pragma once
// Component types by the name scene data writes for them. Each entry comes
// from the type's table (component_table.h); the registry is filled
// explicitly at start-up, never by static initialisers, so a type that the
// program links but never names in code is still found. Each topic with
// components registers its own (engine::ui::RegisterUiComponents and so on);
// the program calls them all from one place before it loads a scene.
//
//   auto& registry = engine::scenedata::ComponentRegistry::Global();
//   engine::ui::RegisterUiComponents(registry);
//   registry.Add<game::UI_Main>();
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/scenedata/component_table.h"

namespace engine::scenedata {

struct ComponentType {
  std::string_view name;
  // A new component of this type.
  std::unique_ptr<Component> (*create)() = nullptr;
  // The address the field table's offsets are taken from (the component as
  // its own type); null when `component` is not of this type.
  void* (*self)(Component& component) = nullptr;
  std::span<const ComponentField> fields;
  std::span<const MethodInfo> methods;

  const ComponentField* FindField(std::string_view field) const;
  const MethodInfo* FindMethod(std::string_view method) const;
};

class ComponentRegistry {
 public:
  ComponentRegistry() = default;
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // The program's registry, empty until the program registers its types.
  static ComponentRegistry& Global();

  template <class T>
  void Add();
  // Registers a type; a second type under a name already taken replaces it
  // with an error logged (two classes cannot share a scene-data name).
  void Add(const ComponentType& type);
  const ComponentType* Find(std::string_view name) const;
  const ComponentType* FindFor(const Component& component) const { return Find(component.TypeName()); }
  std::size_t size() const { return types_.size(); }

 private:
  std::map<std::string, ComponentType, std::less<>> types_;
};

namespace detail {
template <class T>
inline constexpr auto kTable = kSceneTable<T>;
}  // namespace detail

template <class T>
void ComponentRegistry::Add() {
  static_assert(HasSceneTable<T>, "declare the component's table with MARBLE_SCENE_COMPONENT beside it");
  static_assert(std::is_base_of_v<Component, T>, "only components are registered");
  ComponentType type;
  type.name = T::kTypeName;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    type.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  type.self = [](Component& c) -> void* { return static_cast<void*>(dynamic_cast<T*>(&c)); };
  type.fields = detail::kTable<T>.fields;
  type.methods = detail::kTable<T>.methods;
  Add(type);
}

}  // namespace engine::scenedata
