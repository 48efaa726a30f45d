#pragma once
// The real game with a scripted finger, for the menu panels: taps on nodes
// by path (through the UI event system, as a player's finger), the record's
// saves counted from the log, the display language switched, and frames
// drawn by the software renderer for their pixels (and written as PNGs for
// people to look at, under the build's menu_shots folder).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/playback/script_driver.h"
#include "engine/render/offscreen.h"
#include "engine/render/sdl_renderer.h"
#include "engine/ui/ui_units.h"
#include "game/data/data_table_manager.h"
#include "tests/game/machine/machine_fixture.h"
#include "tests/support/test_support.h"

namespace menu_test {

inline constexpr std::string_view kPanels = "Game/UIRoot/Panels/";
inline constexpr std::string_view kExchange = "Game/UIRoot/Common/ChangeWindow";
inline constexpr std::string_view kConfirm = "Game/UIRoot/Common/ConfirmWindow";

class MenuFixture : public machine_test::MachineFixture {
 protected:
  void SetUp() override {
    MachineFixture::SetUp();
    if (HasFatalFailure()) return;
    driver_ = std::make_unique<engine::input::ScriptDriver>(scene());
    engine_->AddSystem(engine::Phase::EndOfFrame, driver_.get());
    save().FirstPlay = false;
    Ticks(2);
  }
  void TearDown() override {
    if (driver_) engine_->RemoveSystem(driver_.get());
    driver_.reset();
    MachineFixture::TearDown();
  }

  // Quit as the player would, reopen the store and start again.
  void RestartGame() {
    engine_->RemoveSystem(driver_.get());
    Restart();
    ASSERT_NE(game::UI_Main::Inst, nullptr);
    driver_ = std::make_unique<engine::input::ScriptDriver>(scene());
    engine_->AddSystem(engine::Phase::EndOfFrame, driver_.get());
    Ticks(2);
  }
  // A tap at a node's place on the screen (for things without a button of their own).
  void TapOn(const engine::Node& node, int settle = 4) {
    driver_->TapAt(ScreenOf(node)).Wait(settle);
    Play();
  }

  // Plays what was queued on the driver to its end; every named node was there.
  void Play(int limit = 2000) {
    for (int i = 0; i < limit && !driver_->done(); ++i) Ticks(1);
    ASSERT_TRUE(driver_->done()) << "the script did not finish";
    ASSERT_EQ(driver_->failures(), 0) << "a tap named a node that is not there";
  }
  // A tap on the node at `path` (a full scene path or the end of one), then a few ticks.
  void Tap(std::string_view path, int settle = 4) {
    driver_->Tap(std::string(path)).Wait(settle);
    Play();
  }
  void OpenMenu(std::string_view button) { Tap(std::string("Start/Menu/") + std::string(button), 8); }
  void Yes() { Tap(std::string(kConfirm) + "/Pivot/Yes"); }
  void No() { Tap(std::string(kConfirm) + "/Pivot/No"); }

  engine::Node* Panel(std::string_view name) { return scene().Find(std::string(kPanels) + std::string(name)); }
  engine::Node* InPanel(std::string_view panel, std::string_view path) {
    engine::Node* p = Panel(panel);
    return p ? p->Find(path) : nullptr;
  }
  std::string PanelText(std::string_view panel, std::string_view path) {
    engine::Node* n = InPanel(panel, path);
    auto* label = n ? n->GetComponent<engine::ui::Label>() : nullptr;
    return label ? label->text() : "<no label at " + std::string(path) + ">";
  }
  bool ConfirmOpen() { return ActiveAt(kConfirm); }
  std::string ConfirmText() { return LabelText(std::string(kConfirm) + "/Pivot/Label"); }

  // Times the record was written since the fixture started (or since ClearSaves).
  int Saves() const { return log_.Count(engine::log::Severity::Info, "Saving Succed_J"); }
  void ClearSaves() { log_.Clear(); }

  // The display language, with the main screen's texts set again in it.
  void UseLanguage(int language) {
    save().LanguageSet = language;
    main().RefreshTexts();
  }
  static std::string Text(std::uint32_t id) { return game::DataTableManager::GetTableString(id); }

  // The frame as the player would see it now; written to menu_shots/<name>.png.
  std::unique_ptr<engine::render::OffscreenTarget> Shot(const std::string& name) {
    std::string error;
    auto target = engine::render::OffscreenTarget::Create(720, 1280, &error);
    EXPECT_TRUE(target) << error;
    if (!target) return target;
    engine::render::SdlRenderer renderer(target->renderer());
    renderer.RenderScene(scene());
    const std::filesystem::path dir = MARBLE_SHOT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(target->SavePng(dir / (name + ".png"), &error)) << error;
    return target;
  }
  // Where a node is on the screen (its button's hit centre, or its place).
  static engine::Vec2 ScreenOf(const engine::Node& node) { return engine::input::ScriptDriver::ScreenPointOf(node); }

  std::unique_ptr<engine::input::ScriptDriver> driver_;
  testing_support::LogCapture log_;
};

// Pixel tests on a shot.
struct Box {
  int x0, y0, x1, y1;
};
inline Box Around(engine::Vec2 screen, int half_w, int half_h) {
  return {static_cast<int>(screen.x) - half_w, static_cast<int>(screen.y) - half_h, static_cast<int>(screen.x) + half_w,
          static_cast<int>(screen.y) + half_h};
}
template <class F>
int Count(const engine::render::OffscreenTarget& t, Box b, F match) {
  int n = 0;
  for (int y = std::max(0, b.y0); y < std::min(t.height(), b.y1); ++y)
    for (int x = std::max(0, b.x0); x < std::min(t.width(), b.x1); ++x)
      if (match(t.PixelAt(x, y))) ++n;
  return n;
}
// Strongly coloured (not grey, black or white).
inline bool Colourful(engine::render::Rgba p) {
  const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
  return hi - lo > 80;
}
// Any tint at all (a pastel doll counts; white, grey and black do not).
inline bool Tinted(engine::render::Rgba p) {
  const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
  return hi - lo > 30;
}
inline bool Black(engine::render::Rgba p) { return p.r + p.g + p.b < 40; }
// Pixels that differ between two shots inside a box.
inline int Differences(const engine::render::OffscreenTarget& a, const engine::render::OffscreenTarget& b, Box box) {
  int n = 0;
  for (int y = std::max(0, box.y0); y < std::min(a.height(), box.y1); ++y)
    for (int x = std::max(0, box.x0); x < std::min(a.width(), box.x1); ++x)
      if (!(a.PixelAt(x, y) == b.PixelAt(x, y))) ++n;
  return n;
}

}  // namespace menu_test
