#pragma once
// Every button's feel: a click as it goes down, and its pressed look eased
// in and back out with a little overshoot. One component on the main scene
// hears every press (the toolkit's press observer, set while it lives) and
// steps the buttons it is handed.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"
#include "engine/ui/button.h"

namespace game {

class ButtonFeel final : public engine::Component {
  MARBLE_COMPONENT(ButtonFeel)

 public:
  static inline ButtonFeel* Inst = nullptr;

  void Pressed(engine::ui::Button& button);
  void Released(engine::ui::Button& button);

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  struct Moving {
    engine::Ref<engine::ui::Button> button;
    float age = 0;
    bool down = true;
  };
  std::vector<Moving> moving_;
};

MARBLE_SCENE_COMPONENT(ButtonFeel, (), ())

}  // namespace game
