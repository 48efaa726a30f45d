/*
 * Ends the showing only once `time` exceeds `timeout`; an exactly equal count waits for another
 * frame.
 */
#include "game/screens/visual/destroy_self.h"

#include "engine/scene/scene.h"
#include "game/core/game_main.h"

namespace game {

void DestroySelf::OnUpdate() {
  time += GameMain::CacheDeltaTime;
  if (time <= timeout) return;
  if (UseRelease) {
    scene().Destroy(node());
  } else {
    time = 0;
    node().SetActive(false);
  }
}

}  // namespace game
