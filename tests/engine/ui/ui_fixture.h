#pragma once
// A running engine with the UI systems and a UI root, for widget tests.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_units.h"
#include "tests/support/ui_runtime.h"

namespace ui_test {

// Design pixels (origin at the centre, y up) to a screen point.
inline engine::Vec2 Screen(float x, float y) { return {360 + x, 640 - y}; }

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    ui_root = &engine.scene().CreateNode("UIRoot");
    ui_root->AddComponent<engine::ui::UIRoot>();
  }

  engine::Node& AddNode(const char* name, float x, float y, engine::Node* parent = nullptr) {
    engine::Node& n = (parent ? *parent : *ui_root).AddChild(name);
    n.set_local_position({x, y, 0});
    return n;
  }

  static void Finger(engine::InputEventKind kind, int finger, engine::Vec2 screen) {
    engine::InputEvent e;
    e.kind = kind;
    e.finger = finger;
    e.position = screen;
    engine::Input::Queue(e);
  }

  engine::Engine engine;
  engine::ui::UiRuntime runtime{engine};
  engine::Node* ui_root = nullptr;
};

}  // namespace ui_test
