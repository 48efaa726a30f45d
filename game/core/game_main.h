#pragma once
// The game controller: loads the record and the tables at creation, shares
// the frame time, saves on demand and at quit.
#include <memory>

#include "engine/scene/component.h"
#include "game/core/player_save_data.h"

namespace game {

class GameMain final : public engine::Component {
  MARBLE_COMPONENT(GameMain)

 public:
  // Set first thing at creation; cleared when the controller is destroyed.
  static inline GameMain* Inst = nullptr;
  // Seconds of the last frame, refreshed at the start of every frame.
  static inline float CacheDeltaTime = 0;
  // The player record; null until the controller loads it at start-up.
  static inline std::unique_ptr<PlayerSaveData> saveData;

  // The controller runs before every other component in a frame.
  int UpdateOrder() const override { return -1000; }

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;
};

}  // namespace game
