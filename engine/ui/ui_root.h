#pragma once
// UIRoot scales its node so that children are placed in design pixels while
// the screen stays 2 world units tall (ui_units.h). UICamera turns screen
// points into world points and back for the widget layer; it looks at the
// world origin, so its own node's place does not matter.
#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scenedata/component_table.h"

namespace engine::ui {

class UIRoot final : public Component {
  MARBLE_COMPONENT(UIRoot)

 public:
  // Design pixels across the screen's height.
  int manualHeight = 1280;

  float PixelSizeAdjustment() const;
  void Apply();
  void OnCreate() override { Apply(); }
  void OnUpdate() override { Apply(); }
};

class UICamera final : public Component {
  MARBLE_COMPONENT(UICamera)

 public:
  // The live camera that came last, or null.
  static UICamera* Current();

  Vec3 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec3 world) const;
  // Where the pointer (the latest finger) is, in world units.
  static Vec3 PointerWorld();

  void OnEnable() override;
  void OnDisable() override;
};

MARBLE_SCENE_COMPONENT(UIRoot, (manualHeight), ())
MARBLE_SCENE_COMPONENT(UICamera, (), ())

}  // namespace engine::ui
