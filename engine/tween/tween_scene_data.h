#pragma once
// The tweens as scene data names them; their tables are in tweens.h.
#include "engine/scenedata/component_registry.h"

namespace engine::tween {

// TweenScale, TweenPosition, TweenRotation, TweenAlpha and TweenColor.
void RegisterTweenComponents(scenedata::ComponentRegistry& registry);

}  // namespace engine::tween
