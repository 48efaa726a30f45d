#pragma once
// The tutorial: illustrated steps, the node's direct children in order.
// Step i shows the text of id 10115 + i in its "Label". A step is left
// through a control named after the index of the step that follows it; in
// our scene each step's card is that control, so the step hides itself and
// the next one plays its entrance.
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scenedata/component_table.h"

namespace game {

class HowToPlay final : public engine::Component {
  MARBLE_COMPONENT(HowToPlay)

 public:
  // Opens the tutorial at step 0 with every other step hidden.
  void Show();
  void PlayStep(int index);
  void ClickNext(engine::Node* bt);
  void Close();
};

MARBLE_SCENE_COMPONENT(HowToPlay, (), (Show, ClickNext, Close))

}  // namespace game
