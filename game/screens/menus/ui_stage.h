#pragma once
// Stage select: the machine's stages in a scrolled list. A stage opens only
// after the one before it, for its price in tickets or for a rewarded video
// watched to its end; tapping an open stage makes it the current one and
// rebuilds the playfield. It also gives the unlocked share to the main
// screen and the records.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "game/data/effect_data.h"
#include "game/screens/framework/ui_singleton.h"

namespace game {

class StageItem final : public engine::Component {
  MARBLE_COMPONENT(StageItem)

 public:
  std::uint16_t ID = 0;  // stage number, from the cell's place in the list
  EffectData eData;
  engine::Ref<engine::ui::Sprite> _pic;
  engine::Ref<engine::ui::Label> _name;
  engine::Ref<engine::ui::Label> _dis;
  engine::Ref<engine::ui::Label> _ticket;
  engine::Ref<engine::Node> _lock;
  engine::Ref<engine::ui::Label> _videoText;
  engine::Ref<engine::Node> Dot;
  bool IsEnable = false;  // unlocked at the last Init

  void Init(const EffectData& e);
  void ClickItem();
  void ClickVideo();
  void ConfirmClickVideo();
  void AfterWatchAD();
  void ClickTicket();
  void ConfirmTicket();

 private:
  bool Gated() const;
  void GatedMessage() const;
};

MARBLE_SCENE_COMPONENT(StageItem, (_pic, _name, _dis, _ticket, _lock, _videoText, Dot),
                       (ClickItem, ClickVideo, ClickTicket))

class UI_Stage final : public UISingleton<UI_Stage> {
  MARBLE_COMPONENT(UI_Stage)

 public:
  engine::Ref<engine::Node> _Grid;
  std::vector<engine::Ref<StageItem>> _items;
  engine::Ref<engine::ui::Label> _ticket;
  engine::Ref<engine::ui::ScrollView> _scroll;

  void Show() override;
  void Close() override;

  // Unlocked stages over the stage count, 0 to 1 (0 without stages).
  static float GetStagePercent();
  // "unlocked/count" in plain digits.
  static std::string GetStageStr();
  static bool IsUnlocked(std::int32_t stage);

  void OnCreate() override;
};

MARBLE_SCENE_COMPONENT(UI_Stage, (_Grid, _ticket, _scroll), (Show, Close))

}  // namespace game
