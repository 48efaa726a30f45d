#pragma once
// After a template is copied, every reference and callback that pointed into
// the template must point into the copy. The registry knows every
// reference and event field of every registered type, so the remap is
// generic: nothing per class.
//
// Scene::Instantiate tells CloneAware components of their copy; components
// that hold references and derive from RemapOnClone are remapped there.
// For any other registered component, copy through Instantiate below, which
// remaps every copied component before the copies' OnCreate runs.
#include "engine/scene/scene.h"
#include "engine/scenedata/component_registry.h"

namespace engine::scenedata {

// Points the registered references and callbacks of `copy` at the objects
// that `map` names as copies; references to anything outside the copied
// tree are kept. Safe to run twice.
void RemapReferences(Component& copy, const CloneMap& map, const ComponentRegistry& registry = ComponentRegistry::Global());

// The map of a finished copy, rebuilt by walking `source` and `copy` side by
// side (components are paired by type name, in order), then the remap above
// for every component of the copy.
void RemapClone(const Node& source, Node& copy, const ComponentRegistry& registry = ComponentRegistry::Global());

// Scene::Instantiate, with RemapClone done before any creation hook runs.
Node& Instantiate(Scene& scene, const Node& source, Node& parent);

// A second base for components whose references are remapped when the
// scene copies them.
class RemapOnClone : public CloneAware {
 public:
  void OnCloned(const CloneMap& map) override;
};

}  // namespace engine::scenedata
