#pragma once
// The plunger: the player presses its knob, drags it back along the launch
// lane and lets go; the pull length is reported to the main screen. The knob
// follows only the finger that pressed it.
#include "engine/scenedata/component_table.h"
#include <cstdint>
#include <functional>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"

namespace game {

class MyJoyStick final : public engine::Component {
  MARBLE_COMPONENT(MyJoyStick)

 public:
  using DelRelease = std::function<void(float len)>;

  float MaxDistance = 0.2F;  // world units
  engine::Ref<engine::Node> _button;  // the knob
  engine::Ref<engine::Node> _back;    // the base the knob is pulled away from
  engine::Ref<engine::Node> _line;    // the rod, from its fixed position to the knob
  bool IsPressed = false;
  engine::Vec3 FirstPos{};
  engine::Vec3 LastPos{};
  engine::Vec3 Dir{};
  std::int32_t FingerID = 0;
  DelRelease onRelease;

  void ClickBt();
  void ReleaseBt();
  void OnPressed();
  void OnTouch();
  void DragWhheel(float x, float y);
  void OnRelease();
  void ResizeLine();

  void OnCreate() override { ResizeLine(); }
  void OnUpdate() override { OnTouch(); }

 private:
  int pull_notch_ = 0;  // quarters of the full pull reached in this pull
};

// Makes the insert button repeat while it is held: after 0.6 s, one insert
// every time more than 0.07 s has gathered, until the bet reaches 99.
class InsertPress final : public engine::Component {
  MARBLE_COMPONENT(InsertPress)

 public:
  static constexpr float kHoldDelay = 0.6F;
  static constexpr float kRepeatInterval = 0.07F;
  static constexpr std::int32_t kStopAtBet = 99;

  bool IsPress = false;
  float PressTimer = 0;
  float Timer = 0;

  void Press() {
    PressTimer = 0;
    Timer = 0;
    IsPress = true;
  }
  void Release() {
    PressTimer = 0;
    IsPress = false;
  }
  void OnUpdate() override;
};

MARBLE_SCENE_COMPONENT(MyJoyStick, (MaxDistance, _button, _back, _line), (ClickBt, ReleaseBt))
MARBLE_SCENE_COMPONENT(InsertPress, (), (Press, Release))

}  // namespace game
