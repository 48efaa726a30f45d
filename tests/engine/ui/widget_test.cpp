/*
 * Builds small node trees under the fixture's UI root and checks what labels, sprites, panels,
 * grids and sliders make of them. Drawing is mostly checked by asking one widget for its draw
 * items, so those tests need no tick; only the depth order test collects from the whole scene.
 * Touches are different: they are queued first and reach the slider on the next engine tick.
 * Positions are design pixels with the origin at the centre and y up, and the last test pins how
 * screen points map to world units.
 */
#include <gtest/gtest.h>

#include "engine/render/scene_draw.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::render::DrawItem;
using engine::render::DrawList;
using engine::render::HAlign;
using engine::render::VAlign;
using engine::ui::Label;
using engine::ui::Sprite;
using ui_test::Screen;

class Widgets : public ui_test::UiFixture {};

// Returns a copy, since the list dies with the call. The size check is non-fatal, so an empty list
// yields a default item and the caller's own expectations still run.
DrawItem OnlyItem(const engine::render::Drawable& d) {
  DrawList list;
  d.CollectDraw(list);
  EXPECT_EQ(list.items().size(), 1U);
  return list.items().empty() ? DrawItem{} : list.items().front();
}

TEST_F(Widgets, LabelKeepsItsTextAndDrawsPiecesInDesignPixels) {
  engine::Node& group = AddNode("Group", 100, -200);
  group.set_local_scale({2, 2, 1});
  engine::Node& n = AddNode("Label", 10, 20, &group);
  auto& label = n.AddComponent<Label>();
  label.set_text("Win [FFFF00]500[-]!");
  label.fontSize = 30;
  label.color = {1, 1, 1, 0.5F};
  label.width = 200;
  label.height = 50;
  label.depth = 7;

  EXPECT_EQ(label.text(), "Win [FFFF00]500[-]!");
  EXPECT_EQ(label.PlainText(), "Win 500!");
  const DrawItem item = OnlyItem(label);
  ASSERT_EQ(item.kind, DrawItem::Kind::Text);
  // The colour tags split the text into "Win ", "500" and "!".
  ASSERT_EQ(item.text.pieces.size(), 3U);
  EXPECT_EQ(item.text.pieces[1].text, "500");
  // The tag's yellow keeps alpha 1; the label's own 0.5 travels separately in the item's alpha.
  EXPECT_EQ(item.text.pieces[1].color, (engine::Color{1, 1, 0, 1}));
  EXPECT_NEAR(item.text.anchor.x, 120, 1e-3);  // 100 + 2 * 10
  EXPECT_NEAR(item.text.anchor.y, -160, 1e-3);  // -200 + 2 * 20
  // The group's scale of 2 reaches font and box too: 30 becomes 60, and 200 wide becomes 400.
  EXPECT_NEAR(item.text.font_size, 60, 1e-3);
  EXPECT_NEAR(item.text.box.x, 400, 1e-3);
  EXPECT_FLOAT_EQ(item.text.alpha, 0.5F);
  EXPECT_EQ(item.depth, 7);

  // The scaled box is 400 by 100, so its left edge is 200 left of the centre and its top edge 50
  // above it.
  label.alignment = HAlign::Left;
  label.verticalAlignment = VAlign::Top;
  const DrawItem left_top = OnlyItem(label);
  EXPECT_NEAR(left_top.text.anchor.x, 120 - 200, 1e-3) << "the anchor is the box's left edge";
  EXPECT_NEAR(left_top.text.anchor.y, -160 + 50, 1e-3) << "and its top edge";

  label.supportEncoding = false;
  ASSERT_EQ(OnlyItem(label).text.pieces.size(), 1U);
  EXPECT_EQ(OnlyItem(label).text.pieces[0].text, "Win [FFFF00]500[-]!");
}

TEST_F(Widgets, PanelsMultiplyAlphaAndAddDepth) {
  engine::Node& outer = AddNode("Outer", 0, 0);
  auto& p1 = outer.AddComponent<engine::ui::Panel>();
  p1.alpha = 0.5F;
  p1.depth = 100;
  engine::Node& inner = AddNode("Inner", 0, 0, &outer);
  auto& p2 = inner.AddComponent<engine::ui::Panel>();
  p2.alpha = 0.5F;
  p2.depth = 10;
  auto& sprite = AddNode("Pic", 0, 0, &inner).AddComponent<Sprite>();
  sprite.spriteName = "coin";
  sprite.color = {1, 0, 0, 0.8F};
  sprite.depth = 3;

  // Both panels count: alpha 0.8 * 0.5 * 0.5 = 0.2, depth 3 + 10 + 100 = 113.
  DrawItem item = OnlyItem(sprite);
  EXPECT_FLOAT_EQ(item.sprite.tint.a, 0.2F);
  EXPECT_EQ(item.depth, 113);

  p2.set_enabled(false);
  item = OnlyItem(sprite);
  EXPECT_FLOAT_EQ(item.sprite.tint.a, 0.4F) << "a disabled panel counts for nothing";
  EXPECT_EQ(item.depth, 103);

  p1.alpha = 0;
  // OnlyItem expects exactly one item, so the empty case collects by hand.
  DrawList list;
  sprite.CollectDraw(list);
  EXPECT_TRUE(list.items().empty()) << "nothing is drawn at alpha 0";
}

TEST_F(Widgets, SpriteSizeFollowsScaleAndFillIsClamped) {
  engine::Node& n = AddNode("Pic", -100, 50);
  n.set_local_scale({0.5F, 2, 1});
  n.set_local_rotation(90);
  auto& sprite = n.AddComponent<Sprite>();
  sprite.spriteName = "bar";
  sprite.atlas = "ui";
  sprite.width = 200;
  sprite.height = 40;
  sprite.fillAmount = 1.5F;
  // Width and height scale on their own axes, 200 * 0.5 and 40 * 2. The quarter turn is reported
  // as rotation and does not swap them.
  const DrawItem item = OnlyItem(sprite);
  EXPECT_EQ(item.sprite.atlas, "ui");
  EXPECT_NEAR(item.sprite.center.x, -100, 1e-3);
  EXPECT_NEAR(item.sprite.center.y, 50, 1e-3);
  EXPECT_NEAR(item.sprite.size.x, 100, 1e-3);
  EXPECT_NEAR(item.sprite.size.y, 80, 1e-3);
  EXPECT_NEAR(item.sprite.rotation, 90, 1e-3);
  EXPECT_FLOAT_EQ(item.sprite.fill, 1.0F);
}

TEST_F(Widgets, GridLaysOutActiveChildrenInCells) {
  struct Case {
    engine::ui::Grid::Arrangement arrangement;
    int max_per_line;
    std::vector<Vec2> expected;  // positions of the active children, in order
  };
  using A = engine::ui::Grid::Arrangement;
  // Four positions for five children, because one is inactive. A maximum of 0 means the line never
  // wraps; with 3 across, the fourth cell starts a new row at y -50, and with 2 down, the third
  // starts a new column at x 100.
  const Case cases[] = {
      {A::Horizontal, 0, {{0, 0}, {100, 0}, {200, 0}, {300, 0}}},
      {A::Horizontal, 3, {{0, 0}, {100, 0}, {200, 0}, {0, -50}}},
      {A::Vertical, 0, {{0, 0}, {0, -50}, {0, -100}, {0, -150}}},
      {A::Vertical, 2, {{0, 0}, {0, -50}, {100, 0}, {100, -50}}},
  };
  for (const Case& c : cases) {
    engine::Node& g = AddNode("Grid", 0, 0);
    auto& grid = g.AddComponent<engine::ui::Grid>();
    grid.arrangement = c.arrangement;
    grid.maxPerLine = c.max_per_line;
    grid.cellWidth = 100;
    grid.cellHeight = 50;
    std::vector<engine::Node*> cells;
    for (int i = 0; i < 5; ++i) {
      engine::Node& cell = g.AddChild("Cell");
      // The odd start shows that x and y are overwritten while z stays 3.
      cell.set_local_position({-7, -7, 3});
      cells.push_back(&cell);
    }
    cells[1]->SetActive(false);  // takes no cell
    grid.Reposition();
    // Counts active children only, so the third child is checked against the second position.
    std::size_t k = 0;
    for (engine::Node* cell : cells) {
      if (!cell->active_self()) {
        EXPECT_EQ(cell->local_position(), (Vec3{-7, -7, 3})) << "an inactive child is not moved";
        continue;
      }
      EXPECT_EQ(cell->local_position(), (Vec3{c.expected[k].x, c.expected[k].y, 3}));
      ++k;
    }
    engine.scene().Destroy(g);
    engine.Tick();
  }
}

TEST_F(Widgets, SliderFillsItsForegroundAndFollowsADrag) {
  engine::Node& n = AddNode("Slider", 0, -300);
  engine::Node& fg = AddNode("Foreground", 0, 0, &n);
  auto& fore = fg.AddComponent<Sprite>();
  fore.width = 400;
  fore.height = 40;
  auto& button = n.AddComponent<engine::ui::Button>();
  button.size = {400, 60};
  auto& slider = n.AddComponent<engine::ui::Slider>();
  slider.foreground = &fore;
  int changes = 0;
  slider.onChange.Add(engine::Callback::Function([&] { ++changes; }));

  slider.set_value(0.25F);
  EXPECT_FLOAT_EQ(fore.fillAmount, 0.25F);
  slider.set_value(0.25F);
  // Clamped to 0, which is the second change; the repeated 0.25 was none.
  slider.set_value(-3);
  EXPECT_FLOAT_EQ(slider.value(), 0);
  EXPECT_EQ(changes, 2) << "only changes are told";

  Finger(engine::InputEventKind::FingerDown, 0, Screen(100, -300));  // 3/4 along the 400 px track
  engine.Tick();
  EXPECT_NEAR(slider.value(), 0.75F, 1e-4);
  // Only x matters along the track, which runs from -200 to 200: (-150 + 200) / 400 = 0.125.
  Finger(engine::InputEventKind::FingerMove, 0, Screen(-150, -200));  // off the box: still held
  engine.Tick();
  EXPECT_NEAR(slider.value(), 0.125F, 1e-4);
  Finger(engine::InputEventKind::FingerMove, 0, Screen(900, -300));
  engine.Tick();
  EXPECT_FLOAT_EQ(slider.value(), 1);

  // Three steps allow 0, 0.5 and 1, and 0.3 lies nearest 0.5.
  slider.numberOfSteps = 3;
  slider.set_value(0.3F);
  EXPECT_FLOAT_EQ(slider.value(), 0.5F);
}

// The sprite is created first but has the greater depth, so a list left in creation order would
// fail.
TEST_F(Widgets, TheRendererSeesWidgetsInDepthOrder) {
  auto& back = AddNode("Back", 0, 0).AddComponent<Sprite>();
  back.spriteName = "back";
  back.depth = 5;
  auto& front = AddNode("Front", 0, 0).AddComponent<Label>();
  front.set_text("hi");
  front.depth = 1;
  DrawList list;
  engine::render::CollectSceneDraws(engine.scene(), list);
  ASSERT_EQ(list.items().size(), 2U);
  EXPECT_EQ(list.items()[0].kind, DrawItem::Kind::Text);
  EXPECT_EQ(list.items()[1].kind, DrawItem::Kind::Sprite);
}

// One world unit is 640 pixels and y flips: (0.5, -0.5) lands at 360 + 320 and 640 + 320. Depth is
// dropped on the way to the screen and comes back as 0.
TEST(UiUnits, ScreenAndWorldConvertBothWays) {
  using engine::ui::ScreenToWorld;
  using engine::ui::WorldToScreen;
  EXPECT_EQ(ScreenToWorld({360, 640}), (Vec3{0, 0, 0}));
  EXPECT_EQ(ScreenToWorld({360, 0}), (Vec3{0, 1, 0}));
  EXPECT_EQ(ScreenToWorld({0, 1280}), (Vec3{-360.0F / 640, -1, 0}));
  EXPECT_EQ(WorldToScreen({0.5F, -0.5F, 3}), (Vec2{680, 960}));
}

}  // namespace
