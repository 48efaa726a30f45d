#pragma once
// The doll collection: every doll of the doll table in a scrolled grid, owned
// ones in colour with the "owned" caption, the others as black silhouettes
// with their ticket price. A tap on a doll not owned asks, then buys it with
// tickets; a tap on an owned one shows it large with the date it was bought.
// It also gives the collection's share to the main screen and the records.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "game/data/doll_data.h"
#include "game/screens/framework/ui_singleton.h"

namespace game {

class DollItem final : public engine::Component {
  MARBLE_COMPONENT(DollItem)

 public:
  // Square around a cell's centre that a tap must fall in (world units, each way).
  static constexpr float kHitHalfSize = 0.15F;

  engine::Ref<engine::ui::Sprite> _pic;
  engine::Ref<engine::ui::Label> _price;
  bool isPurchase = false;
  DollData dollData;

  void Init(const DollData& d);
  bool IsInClik(float x, float y) const;
  void CheckBuy();
  void ConfirmBuy();
};

MARBLE_SCENE_COMPONENT(DollItem, (_pic, _price), ())

class UI_Dolls final : public UISingleton<UI_Dolls> {
  MARBLE_COMPONENT(UI_Dolls)

 public:
  std::vector<DollData> _dolls;
  std::vector<engine::Ref<DollItem>> _items;
  engine::Ref<engine::ui::Grid> _Grid;
  // The frame the grid scrolls in (36 dolls are taller than the screen).
  engine::Ref<engine::ui::ScrollView> _scroll;

  void Show() override;
  void Close() override;
  void OnPanelClick();
  void ShowDollHint(const DollData& doll);
  void ShowDollHint(const DollData& doll, const std::string& content);
  void CloseHint();

  // Owned dolls over the dolls of the table, 0 to 1 (0 for an empty table).
  static float ParseCollectPercent();
  // "owned/total" in plain digits.
  static std::string ParseCollectStr();

  void OnCreate() override;
};

MARBLE_SCENE_COMPONENT(UI_Dolls, (_Grid, _scroll), (Show, Close, OnPanelClick, CloseHint))

}  // namespace game
