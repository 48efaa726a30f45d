#pragma once
// Coins for time away: one coin per three whole minutes since the last check,
// up to a balance of 50. The check runs when the main screen starts and when
// the window regains focus; a grant opens a small window with the amount.
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scenedata/component_table.h"

namespace game {

class UI_Offline final : public engine::Component {
  MARBLE_COMPONENT(UI_Offline)

 public:
  static constexpr std::int32_t kCap = 50;
  static constexpr std::int32_t kMinutesPerCoin = 3;
  // More whole minutes than this are needed to open the window.
  static constexpr std::int32_t kMinutesToShow = 2;

  // Grants what the time since the record's stamp is worth (through the
  // overlay's window) and moves the stamp to now.
  static void CheckOffline();
  // `Pass`: whole minutes since the last check.
  void Show(std::int32_t Pass);
  void Close();
};

MARBLE_SCENE_COMPONENT(UI_Offline, (), (Close))

}  // namespace game
