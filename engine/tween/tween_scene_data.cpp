/*
 * Registers the concrete tween components one by one; a new tween type needs its own line here.
 */
#include "engine/tween/tween_scene_data.h"

#include "engine/tween/tweens.h"

namespace engine::tween {

void RegisterTweenComponents(scenedata::ComponentRegistry& registry) {
  registry.Add<TweenScale>();
  registry.Add<TweenPosition>();
  registry.Add<TweenRotation>();
  registry.Add<TweenAlpha>();
  registry.Add<TweenColor>();
}

}  // namespace engine::tween
