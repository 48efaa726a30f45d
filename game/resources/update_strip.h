#pragma once
// The progress strip of an update: "Updating data 1/3" and a bar while the
// resource station checks for and downloads tables, hidden otherwise. It
// sits on an always-active node and shows or hides its pivot.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"
#include "engine/ui/label.h"

namespace game {

class UI_UpdateStrip final : public engine::Component {
  MARBLE_COMPONENT(UI_UpdateStrip)

 public:
  engine::Ref<engine::Node> _Pivot;
  engine::Ref<engine::Node> _Bar;
  engine::Ref<engine::ui::Label> _Label;
  float BarWidth = 600;

  void OnStart() override;
  void OnUpdate() override;

  // What the strip shows for a progress (exposed for tests).
  static std::string Text(bool checking, int finished, int requested);

 private:
  void Show(bool visible);
  bool shown_ = true;
  std::string text_;
  float fill_ = -1;
};

MARBLE_SCENE_COMPONENT(UI_UpdateStrip, (_Pivot, _Bar, _Label, BarWidth), ())

}  // namespace game
