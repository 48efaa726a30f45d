#pragma once
// Registers the small visual components with the scene-data registry.
#include "engine/scenedata/component_registry.h"

namespace game {

void RegisterVisualComponents(engine::scenedata::ComponentRegistry& registry);

}  // namespace game
