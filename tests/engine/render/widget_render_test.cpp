// The widget toolkit's label drawn by the renderer under a UI root: its ink
// lands in the box the label was laid out in.
#include <gtest/gtest.h>

#include "engine/render/offscreen.h"
#include "engine/render/sdl_renderer.h"
#include "engine/scene/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"
#include "tests/engine/render/render_test_support.h"

namespace {

TEST(WidgetRender, LabelInkLandsInItsLaidOutBox) {
  engine::Scene scene;
  auto& root = scene.CreateNode("UIRoot");
  root.AddComponent<engine::ui::UIRoot>().Apply();
  auto& node = root.AddChild("Score");
  // Centre 100 design pixels right of and 300 above the screen centre: a
  // 400 x 80 box from screen x 260 to 660, y 300 to 380.
  node.set_local_position({100, 300, 0});
  auto& label = node.AddComponent<engine::ui::Label>();
  label.width = 400;
  label.height = 80;
  label.fontSize = 40;
  label.alignment = engine::render::HAlign::Left;
  label.set_text("分數 [FFFF00]1,234[-]");

  std::string error;
  auto target = engine::render::OffscreenTarget::Create(720, 1280, &error);
  ASSERT_TRUE(target) << error;
  engine::render::SdlRenderer renderer(target->renderer());
  renderer.RenderScene(scene);
  using render_test::CountPixels;
  const int inside = CountPixels(*target, 260, 300, 660, 380, render_test::Bright);
  EXPECT_GT(inside, 300);
  EXPECT_EQ(CountPixels(*target, 0, 0, 720, 1280, render_test::Bright), inside);
  // The number is yellow: red and green lit, blue not.
  EXPECT_GT(CountPixels(*target, 260, 300, 660, 380,
                        [](engine::render::Rgba p) { return p.r > 200 && p.g > 200 && p.b < 60; }),
            50);
}

}  // namespace
