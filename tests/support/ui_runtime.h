#pragma once
// For widget tests: the widget toolkit's per-tick systems on one engine, the
// UI event dispatch in the input phase and the tween runner in the tweens
// phase (the program installs its own in game/app/game_setup.cpp). Keep one
// alive for as long as the engine runs.
#include "engine/core/engine.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/ui_event_system.h"

namespace engine::ui {

class UiRuntime {
 public:
  explicit UiRuntime(Engine& engine) : engine_(engine), events_(engine.scene()) {
    engine_.AddSystem(Phase::Input, &events_);
    engine_.AddSystem(Phase::Tweens, &tweens_);
  }
  ~UiRuntime() {
    engine_.RemoveSystem(&events_);
    engine_.RemoveSystem(&tweens_);
  }
  UiRuntime(const UiRuntime&) = delete;
  UiRuntime& operator=(const UiRuntime&) = delete;

  UIEventSystem& events() { return events_; }
  tween::TweenRunner& tweens() { return tweens_; }

 private:
  Engine& engine_;
  UIEventSystem events_;
  tween::TweenRunner tweens_;
};

}  // namespace engine::ui
