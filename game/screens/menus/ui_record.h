#pragma once
// The records: twelve lifetime statistics of the player record, one row each
// with its title in the current language. It only reads.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"
#include "engine/ui/grid.h"
#include "engine/ui/sprite.h"
#include "game/screens/framework/ui_singleton.h"

namespace game {

class UI_Record final : public UISingleton<UI_Record> {
  MARBLE_COMPONENT(UI_Record)

 public:
  UI_Record();

  std::vector<std::uint16_t> titles;  // 4001 .. 4012
  // The rows, each known by its backing plate; the first is the template row.
  std::vector<engine::Ref<engine::ui::Sprite>> _item;
  engine::Ref<engine::ui::Grid> _Grid;

  void Show() override;
  void Close() override;
  // The twelve value texts, in row order.
  static std::vector<std::string> ValueTexts();

  void OnCreate() override;
};

MARBLE_SCENE_COMPONENT(UI_Record, (_Grid), (Show, Close))

}  // namespace game
