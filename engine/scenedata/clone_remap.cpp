#include "engine/scenedata/clone_remap.h"

namespace engine::scenedata {
namespace {

void BuildMap(const Node& source, Node& copy, CloneMap& map, std::vector<Component*>& copies) {
  map.Add(source, copy);
  // Components that could not be copied are missing from the copy: pair by
  // type name, in order, skipping what has no partner.
  std::size_t j = 0;
  const auto& to = copy.components();
  for (const auto& from : source.components()) {
    std::size_t k = j;
    while (k < to.size() && to[k]->TypeName() != from->TypeName()) ++k;
    if (k == to.size()) continue;
    map.Add(*from, *to[k]);
    copies.push_back(to[k].get());
    j = k + 1;
  }
  const std::size_t n = std::min(source.child_count(), copy.child_count());
  for (std::size_t i = 0; i < n; ++i) BuildMap(*source.child(i), *copy.child(i), map, copies);
}

}  // namespace

void RemapReferences(Component& copy, const CloneMap& map, const ComponentRegistry& registry) {
  const ComponentType* type = registry.FindFor(copy);
  if (type == nullptr) return;
  void* self = type->self(copy);
  if (self == nullptr) return;
  for (const ComponentField& field : type->fields) {
    switch (field.kind) {
      case FieldKind::Value: break;
      case FieldKind::Reference:
      case FieldKind::ReferenceList: field.ref->remap(field.address(self), map); break;
      case FieldKind::Events: static_cast<CallbackList*>(field.address(self))->Remap(map); break;
    }
  }
}

void RemapClone(const Node& source, Node& copy, const ComponentRegistry& registry) {
  CloneMap map;
  std::vector<Component*> copies;
  BuildMap(source, copy, map, copies);
  for (Component* c : copies) RemapReferences(*c, map, registry);
}

Node& Instantiate(Scene& scene, const Node& source, Node& parent) {
  // The outer batch holds the copies' creation hooks until the remap is done.
  Scene::Batch batch(scene);
  Node& copy = scene.Instantiate(source, parent);
  RemapClone(source, copy);
  return copy;
}

void RemapOnClone::OnCloned(const CloneMap& map) {
  if (auto* self = dynamic_cast<Component*>(this)) RemapReferences(*self, map);
}

}  // namespace engine::scenedata
