#include "engine/render/scene_draw.h"

#include <gtest/gtest.h>

#include "engine/ui/widget.h"
#include "tests/engine/render/render_test_support.h"

namespace {

using render_test::ItemsDrawable;
using render_test::Rect;

// Tags each item with a colour so the order can be read back.
engine::render::DrawItem Tagged(float tag, int depth) { return Rect({}, {1, 1}, {tag, 0, 0, 1}, depth); }

std::vector<float> Tags(const engine::render::DrawList& list) {
  std::vector<float> out;
  for (const auto& item : list.items()) out.push_back(item.rect.color.r);
  return out;
}

TEST(SceneDraw, SortsByDepthThenSceneOrderAndSkipsWhatIsNotShown) {
  engine::Scene scene;
  auto& a = scene.CreateNode("A");
  a.AddComponent<ItemsDrawable>().items = {Tagged(1, 0), Tagged(2, 5)};
  auto& child = a.AddChild("Child");
  child.AddComponent<ItemsDrawable>().items = {Tagged(3, 0)};
  auto& b = scene.CreateNode("B");
  b.AddComponent<ItemsDrawable>().items = {Tagged(4, -1), Tagged(5, 0)};

  auto& hidden = scene.CreateNode("Hidden");
  hidden.AddComponent<ItemsDrawable>().items = {Tagged(9, 0)};
  hidden.AddChild("UnderHidden").AddComponent<ItemsDrawable>().items = {Tagged(9, 0)};
  hidden.SetActive(false);
  auto& off = scene.CreateNode("Off");
  off.AddComponent<ItemsDrawable>().items = {Tagged(9, 0)};
  off.GetComponent<ItemsDrawable>()->set_enabled(false);

  engine::render::DrawList list;
  engine::render::CollectSceneDraws(scene, list);
  // Depth -1 first; at depth 0 parent, its child, then the next node; depth 5 last.
  EXPECT_EQ(Tags(list), (std::vector<float>{4, 1, 3, 5, 2}));
  for (std::size_t i = 1; i < list.items().size(); ++i) {
    if (list.items()[i].depth == list.items()[i - 1].depth) {
      EXPECT_GT(list.items()[i].order, list.items()[i - 1].order);
    }
  }
}

}  // namespace

namespace {

// A view offset shifts what is drawn below it, nested ones add up, and what
// reaches the edges (a backdrop) stays as the frame; no node moves.
TEST(SceneDraw, AViewOffsetShiftsTheSubtreesDrawingButNotItsEdgesOrItsNodes) {
  engine::Scene scene;
  auto& root = scene.CreateNode("Root");
  auto& shake = root.AddComponent<engine::ui::ViewOffset>();
  shake.offset = {5, -3};
  engine::render::DrawItem backdrop;
  backdrop.kind = engine::render::DrawItem::Kind::Sprite;
  backdrop.sprite.center = {1, 1};
  backdrop.sprite.to_edges = true;
  engine::render::DrawItem face = backdrop;
  face.sprite.to_edges = false;
  root.AddComponent<ItemsDrawable>().items = {backdrop, face};
  auto& inner = root.AddChild("Inner");
  inner.AddComponent<engine::ui::ViewOffset>().offset = {1, 1};
  inner.AddComponent<ItemsDrawable>().items = {Rect({10, 10}, {2, 2}, {1, 1, 1, 1}, 1)};
  scene.CreateNode("Beside").AddComponent<ItemsDrawable>().items = {Rect({0, 0}, {2, 2}, {1, 1, 1, 1}, 2)};

  engine::render::DrawList list;
  engine::render::CollectSceneDraws(scene, list);
  ASSERT_EQ(list.items().size(), 4u);
  EXPECT_EQ(list.items()[0].sprite.center, (engine::Vec2{1, 1})) << "the backdrop stays";
  EXPECT_EQ(list.items()[1].sprite.center, (engine::Vec2{6, -2}));
  EXPECT_EQ(list.items()[2].rect.center, (engine::Vec2{16, 8})) << "offsets add up";
  EXPECT_EQ(list.items()[3].rect.center, (engine::Vec2{0, 0})) << "outside the shaken tree";
  EXPECT_EQ(inner.world_position(), (engine::Vec3{0, 0, 0}));
  shake.set_enabled(false);
  engine::render::CollectSceneDraws(scene, list);
  EXPECT_EQ(list.items()[2].rect.center, (engine::Vec2{11, 11})) << "a disabled offset shifts nothing";
}

}  // namespace

namespace {

// The picture of a subtree just switched off: its root counts as shown, what
// is switched off below it does not, it keeps scene order (unsorted), and
// the offsets above it are left to whoever draws the picture; its own apply.
TEST(SceneDraw, ASubtreeIsCollectedAsIfItsRootWereOnWithoutWhatIsAboveIt) {
  engine::Scene scene;
  auto& above = scene.CreateNode("Above");
  above.AddComponent<engine::ui::ViewOffset>().offset = {100, 100};
  auto& window = above.AddChild("Window");
  window.AddComponent<ItemsDrawable>().items = {Tagged(1, 9)};
  auto& inside = window.AddChild("Inside");
  inside.AddComponent<engine::ui::ViewOffset>().offset = {2, 0};
  inside.AddComponent<ItemsDrawable>().items = {Tagged(2, 3)};
  auto& hidden = window.AddChild("Hidden");
  hidden.AddComponent<ItemsDrawable>().items = {Tagged(9, 0)};
  hidden.SetActive(false);
  window.SetActive(false);

  engine::render::DrawList list;
  engine::render::CollectSceneDraws(scene, list);
  EXPECT_TRUE(list.items().empty()) << "the frame shows none of it";
  engine::render::CollectSubtreeDraws(window, list);
  EXPECT_EQ(Tags(list), (std::vector<float>{1, 2})) << "scene order, the switched-off child left out";
  EXPECT_EQ(list.items()[0].rect.center, (engine::Vec2{0, 0})) << "no offset from above";
  EXPECT_EQ(list.items()[1].rect.center, (engine::Vec2{2, 0})) << "its own offsets apply";
  EXPECT_LT(list.items()[0].order, list.items()[1].order);
}

}  // namespace
