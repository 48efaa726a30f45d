#pragma once
// Placeholder until the controller component lands: only the shared record.
#include <memory>

#include "game/core/player_save_data.h"

namespace game {

class GameMain {
 public:
  // The player record; null until the controller loads it at start-up.
  static inline std::unique_ptr<PlayerSaveData> saveData;
};

}  // namespace game
