#pragma once
// A flip-book: shows the names of `Sheets` one after another on `Sprite`,
// `Speed` names per second, wrapping to the first after the last. A change
// waits for the first frame that takes the timer past 1; the excess is dropped.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scenedata/clone_remap.h"
#include "engine/scenedata/component_table.h"
#include "engine/ui/sprite.h"

namespace game {

class SpriteAnimated final : public engine::Component, public engine::scenedata::RemapOnClone {
  MARBLE_COMPONENT(SpriteAnimated)

 public:
  float Speed = 1;
  engine::Ref<engine::ui::Sprite> Sprite;
  std::vector<std::string> Sheets;
  float Timer = 0;
  int CurIndex = 0;
  int MaxIndex = 0;

  void OnCreate() override;
  void OnUpdate() override;

 private:
  void ShowCurrent();
};

MARBLE_SCENE_COMPONENT(SpriteAnimated, (Speed, Sprite, Sheets, Timer, CurIndex, MaxIndex), ())

}  // namespace game
