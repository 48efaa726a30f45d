#pragma once
// The menu panels' components, for scene data.
#include "engine/scenedata/component_registry.h"

namespace game {

void RegisterMenuComponents(engine::scenedata::ComponentRegistry& registry);

}  // namespace game
