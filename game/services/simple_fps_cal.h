#pragma once
// Development aid: a frames-per-second label against physics time, in the
// debug overlay's top-left corner (its node's local x, y move it).
#include "engine/debug/gui.h"
#include "engine/scene/component.h"

namespace game {

class SimpleFPSCal final : public engine::Component, public engine::debug::OverlayClient {
  MARBLE_COMPONENT(SimpleFPSCal)

 public:
  // Every tick is one physics step: count its time.
  void OnUpdate() override;
  void OnGUI(engine::debug::Gui& gui) override;
};

}  // namespace game
