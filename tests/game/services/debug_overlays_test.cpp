// The debug overlays as the program shows them: drawn over the main screen
// in its two states, their pixels land on no control; the log panel's text
// filter shows only the lines it names, or hides them, and takes the keyboard
// from the game while it is typed into.
#include "game/services/debug_overlays.h"

#include <gtest/gtest.h>

#include "engine/debug/gui.h"
#include "engine/input/input.h"
#include "engine/render/offscreen.h"
#include "engine/render/sdl_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_units.h"
#include "game/services/debug_log.h"
#include "game/services/fps_display.h"
#include "tests/game/machine/machine_fixture.h"

namespace {

using engine::InputEventKind;
using engine::render::OffscreenTarget;

class DebugOverlays : public machine_test::MachineFixture {
 protected:
  void SetUp() override {
    MachineFixture::SetUp();
    engine::Node& root = game::AddDebugOverlays(scene());
    engine_->AddSystem(engine::Phase::Input, &overlay);
    overlay.SetToggleHandler([&root](bool on) { root.SetActive(on); });
    overlay.SetEnabled(true);
    Ticks(2);
    panel = root.Find("DebugLog")->GetComponent<game::DebugLog>();
    fps = root.Find("FPSDisplay")->GetComponent<game::FPSDisplay>();
  }
  void TearDown() override {
    overlay.SetEnabled(false);
    engine_->RemoveSystem(&overlay);
    engine::Input::SetTextCapture(false);
    MachineFixture::TearDown();
  }

  // Overlay pixels inside some live button's hit box, named.
  std::string CoveredControls() {
    std::string error;
    auto target = OffscreenTarget::Create(720, 1280, &error);
    engine::render::SdlRenderer renderer(target->renderer());
    renderer.RenderList(overlay.Draw(scene()));
    std::vector<engine::ui::Button*> buttons;
    scene().root().GetComponentsInChildren(buttons);
    std::string covered;
    for (const engine::ui::Button* b : buttons) {
      if (!b->IsActiveAndEnabled() || b->node().Path().find("DebugOverlay") != std::string::npos) continue;
      // Full-screen sheets behind windows are buttons too, but only while a window is up.
      // Its hit box, by asking the button itself point by point.
      const engine::Vec2 s = b->HitSize();
      if (s.x >= 700) continue;
      int lit = 0;
      for (int y = 0; y < 1280; y += 2)
        for (int x = 0; x < 720; x += 2) {
          if (!b->HitTest(engine::ui::ScreenToWorld({static_cast<float>(x), static_cast<float>(y)}))) continue;
          const auto p = target->PixelAt(x, y);
          lit += p.r + p.g + p.b > 0;
        }
      if (lit > 0) covered += b->node().Path() + " ";
    }
    return covered;
  }

  engine::debug::Overlay overlay;
  game::DebugLog* panel = nullptr;
  game::FPSDisplay* fps = nullptr;
};

TEST_F(DebugOverlays, CoverNoControlOnTheMenuOrInARound) {
  ASSERT_TRUE(panel && fps);
  for (int i = 0; i < 40; ++i) engine::log::Info(fmt::format("line {} with enough text to reach across", i));
  fps->EnableLog = true;
  EXPECT_EQ(CoveredControls(), "");
  OpenRound(100);
  Ticks(3);
  EXPECT_EQ(CoveredControls(), "");
}

TEST_F(DebugOverlays, TheFilterShowsOrHidesLinesByTheirText) {
  game::DebugLog::myLog.clear();
  panel->HandleLog("dot", "", engine::log::Severity::Info);
  panel->HandleLog("Ball", "", engine::log::Severity::Info);
  panel->HandleLog("saved the record", "", engine::log::Severity::Warning);
  const struct {
    const char* filter;
    bool dot, ball, saved;
  } cases[] = {{"", true, true, true},   {"DOT", true, false, false}, {"-dot", false, true, true},
               {"record", false, false, true}, {"-", false, false, false}};
  for (const auto& c : cases) {
    panel->filter = c.filter;
    EXPECT_EQ(panel->Shows("dot"), c.dot) << c.filter;
    EXPECT_EQ(panel->Shows("Ball"), c.ball) << c.filter;
    EXPECT_EQ(panel->Shows("saved the record"), c.saved) << c.filter;
  }
  // Hiding drops nothing: cleared, every line is back.
  panel->SetFilter("");
  EXPECT_NE(game::DebugLog::myLog.find("dot"), std::string::npos);
}

TEST_F(DebugOverlays, TypingIntoTheFilterKeepsKeysFromTheGame) {
  OpenRound(100);
  Ticks(2);
  // A tap on the filter field (below the panel's buttons) gives it the keyboard.
  const engine::Vec2 field{360, panel->panel.y + 34 + 14};
  engine::Input::Queue({InputEventKind::FingerDown, 0, field, engine::Key::Other});
  Ticks(1);
  overlay.Draw(scene());
  engine::Input::Queue({InputEventKind::FingerUp, 0, field, engine::Key::Other});
  Ticks(1);
  ASSERT_TRUE(overlay.typing());
  // Space typed into the field is text, not a bet.
  engine::Input::Queue({InputEventKind::KeyDown, 0, {}, engine::Key::Space});
  engine::Input::Queue({InputEventKind::Text, 0, {}, engine::Key::Other, false, "do"});
  Ticks(1);
  overlay.Draw(scene());
  engine::Input::Queue({InputEventKind::KeyUp, 0, {}, engine::Key::Space});
  engine::Input::Queue({InputEventKind::Text, 0, {}, engine::Key::Other, false, "tx"});
  engine::Input::Queue({InputEventKind::KeyDown, 0, {}, engine::Key::Backspace});
  Ticks(1);
  overlay.Draw(scene());
  EXPECT_EQ(panel->filter, "dot");
  Ticks(5);
  EXPECT_EQ(main().passPoint, 0);
  // Enter gives the keyboard back; Space bets again.
  engine::Input::Queue({InputEventKind::KeyUp, 0, {}, engine::Key::Backspace});
  engine::Input::Queue({InputEventKind::KeyDown, 0, {}, engine::Key::Enter});
  Ticks(1);
  overlay.Draw(scene());
  engine::Input::Queue({InputEventKind::KeyUp, 0, {}, engine::Key::Enter});
  Ticks(1);
  EXPECT_FALSE(overlay.typing());
  engine::Input::Queue({InputEventKind::KeyDown, 0, {}, engine::Key::Space});
  Ticks(2);
  engine::Input::Queue({InputEventKind::KeyUp, 0, {}, engine::Key::Space});
  Ticks(4);
  EXPECT_EQ(main().passPoint, 1);
}

}  // namespace
