#include "engine/render/scene_draw.h"

#include <gtest/gtest.h>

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
