#include "engine/debug/gui.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/scene/scene.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::InputEventKind;
using engine::debug::Gui;
using engine::debug::Overlay;

// Draws one toggle at (10, 10), 100 x 30, and one label.
class ToggleClient final : public engine::Component, public engine::debug::OverlayClient {
  MARBLE_COMPONENT(ToggleClient)

 public:
  bool state = false;
  int passes = 0;
  void OnGUI(Gui& gui) override {
    ++passes;
    EXPECT_EQ(Gui::Current(), &gui);
    state = gui.Toggle({10, 10, 100, 30}, state, "Debug");
    gui.Label({0, 100, 200, 20}, "[FF0000]hello");
  }
};

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  // One input phase with `events`, then the overlay's tick.
  void Tick(std::initializer_list<InputEvent> events) {
    for (const auto& e : events) Input::Queue(e);
    Input::BeginTick();
    overlay.Tick(1 / 60.0F);
  }
  static InputEvent Press(float x, float y) { return {InputEventKind::FingerDown, 0, {x, y}, engine::Key::Other}; }
  static InputEvent Release(float x, float y) { return {InputEventKind::FingerUp, 0, {x, y}, engine::Key::Other}; }
  static InputEvent F3() { return {InputEventKind::KeyDown, 0, {}, engine::Key::DebugOverlay}; }
  static InputEvent F3Up() { return {InputEventKind::KeyUp, 0, {}, engine::Key::DebugOverlay}; }

  engine::Scene scene;
  Overlay overlay;
};

TEST_F(OverlayTest, F3SwitchesTheOverlayAndTellsTheHandler) {
  std::vector<bool> told;
  overlay.SetToggleHandler([&](bool on) { told.push_back(on); });
  auto& client = scene.CreateNode("Overlay").AddComponent<ToggleClient>();
  EXPECT_TRUE(overlay.Draw(scene).items().empty());  // off: no pass at all
  EXPECT_EQ(client.passes, 0);
  Tick({F3()});
  Tick({F3Up()});
  EXPECT_TRUE(overlay.enabled());
  EXPECT_FALSE(overlay.Draw(scene).items().empty());
  EXPECT_EQ(client.passes, 1);
  EXPECT_EQ(Gui::Current(), nullptr);
  Tick({F3()});
  EXPECT_FALSE(overlay.enabled());
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(OverlayTest, ToggleFlipsOnAPressInsideItOnlyAndOncePerPress) {
  overlay.SetEnabled(true);
  auto& node = scene.CreateNode("Overlay");
  // The node's local x, y move the client's origin: the toggle is at 60..160 x 30..60.
  node.set_local_position({50, 20, 0});
  auto& client = node.AddComponent<ToggleClient>();
  Tick({Press(20, 20), Release(20, 20)});  // where the toggle would be without the origin
  overlay.Draw(scene);
  EXPECT_FALSE(client.state);
  Tick({Press(100, 45)});
  overlay.Draw(scene);
  EXPECT_TRUE(client.state);
  Tick({});  // the finger stays down: no new press
  overlay.Draw(scene);
  EXPECT_TRUE(client.state);
  Tick({Release(100, 45)});
  Tick({Press(100, 45)});
  overlay.Draw(scene);
  EXPECT_FALSE(client.state);
}

}  // namespace
