/*
 * Adds the visual components to the scene-data registry, among them RunSlider, which has no
 * behaviour of its own but is still carried by scene data.
 */
#include "game/screens/visual/visual_components.h"

#include "game/screens/visual/destroy_self.h"
#include "game/screens/visual/run_slider.h"
#include "game/screens/visual/shade_fade_alpha.h"
#include "game/screens/visual/sprite_animated.h"
#include "game/screens/visual/tween_slider.h"

namespace game {

void RegisterVisualComponents(engine::scenedata::ComponentRegistry& registry) {
  registry.Add<SpriteAnimated>();
  registry.Add<ShadeFadeAlpha>();
  registry.Add<TweenSlider>();
  registry.Add<DestroySelf>();
  registry.Add<RunSlider>();
}

}  // namespace game
