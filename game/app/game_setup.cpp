#include "game/app/game_setup.h"

#include "game/core/game_main.h"
#include "game/core/sound_manager.h"

namespace game {

void BuildMainScene(engine::Engine& engine) {
  engine::Scene& scene = engine.scene();
  engine::Scene::Batch batch(scene);
  engine::Node& controller = scene.CreateNode("GameMain");
  controller.AddComponent<GameMain>();
  controller.AddComponent<SoundManager>();
}

}  // namespace game
