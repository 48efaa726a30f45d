#pragma once
// The settings: display language (Chinese or English), the main screen's doll
// shelf on or off, the music and effect volumes, and the way to the ticket
// exchange. A new language shows at once on this panel and the main screen;
// other panels show it when next opened. None of these saves by itself: the
// choices reach storage with the next save (at the latest on quit). The
// reduce-motion switch is the exception: it is a setting of the program,
// written to the config file at once, so the record's form stays as it is.
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"
#include "engine/ui/slider.h"
#include "game/screens/framework/ui_singleton.h"

namespace game {

class UI_Settings final : public UISingleton<UI_Settings> {
  MARBLE_COMPONENT(UI_Settings)

 public:
  engine::Ref<engine::Node> collectBt;  // shown while the doll shelf is on
  engine::Ref<engine::Node> _ch;        // shown while the language is Chinese
  engine::Ref<engine::Node> _en;        // shown while the language is English
  engine::Ref<engine::ui::Slider> _bgmSlider;
  engine::Ref<engine::ui::Slider> _soundSlider;
  engine::Ref<engine::Node> _reduceMotion;  // shown while calm motion is on

  void Show() override;
  void Close() override;
  void ClickLan(engine::Node* bt);
  void SetCollectOpen();
  void ChangeTicket(engine::Node* bt);
  // Bound to the sliders' change events.
  void OnBgmSlider();
  void OnSoundSlider();
  // Calm motion on or off; kept in the config file, not in the record.
  void SetReduceMotion();

 private:
  bool showing_ = false;  // Show is putting the stored volumes on the sliders
};

MARBLE_SCENE_COMPONENT(UI_Settings, (collectBt, _ch, _en, _bgmSlider, _soundSlider, _reduceMotion),
                       (Show, Close, ClickLan, SetCollectOpen, ChangeTicket, OnBgmSlider, OnSoundSlider,
                        SetReduceMotion))

}  // namespace game
