// Filling a list screen's grid with copies of its first row.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tweens.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "game/app/game_components.h"
#include "game/app/game_setup.h"
#include "game/screens/common/counters.h"
#include "game/services/common_function.h"
#include "tests/support/test_support.h"

namespace {

using game::CommonFunction;
using game::RunLabel;

// Checks how CommonInitSize brings a list and its grid up to a wanted row count. The fixture
// builds a grid holding one row, whose RunLabel refers to a label inside that same row, and each
// test passes a list together with the grid and then compares list length, child count and log.
class GridFill : public ::testing::Test {
 protected:
  GridFill() {
    game::RegisterGameComponents();  // the remap of a copy reads the registry
    grid_node.AddComponent<engine::ui::Grid>();
    engine::Node& row = grid_node.AddChild("Row");
    auto& label = row.AddChild("Label").AddComponent<engine::ui::Label>();
    row.AddComponent<RunLabel>()._label = &label;  // a plain game component holding a reference
    template_row = row.GetComponent<RunLabel>();
  }
  engine::ui::Grid* grid() { return grid_node.GetComponent<engine::ui::Grid>(); }

  engine::Engine engine;
  // Bound from engine's scene, so it must stay declared after engine; both are ready before the
  // constructor body adds the row.
  engine::Node& grid_node = engine.scene().CreateNode("Grid");
  RunLabel* template_row = nullptr;
};

TEST_F(GridFill, GrowsTheListWithCopiesOfTheFirstRowWhoseReferencesPointIntoThemselves) {
  std::vector<RunLabel*> items{template_row};
  // The size counts the template: a list of 1 asked for 4 gains three copies.
  CommonFunction::CommonInitSize<RunLabel>(4, items, grid());
  ASSERT_EQ(items.size(), 4U);
  ASSERT_EQ(grid_node.child_count(), 4U);
  EXPECT_EQ(items[0], template_row);
  for (std::size_t i = 1; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(&items[i]->node(), grid_node.child(i)) << "appended in order as the grid's last children";
    // A copy that kept the template's reference would point at the first row's label and fail
    // here.
    EXPECT_EQ(items[i]->_label.get(), items[i]->node().Find("Label")->GetComponent<engine::ui::Label>());
  }
}

TEST_F(GridFill, AListAlreadyLongEnoughIsLeftAsItIs) {
  std::vector<engine::Ref<RunLabel>> items{template_row};
  CommonFunction::CommonInitSize<RunLabel>(3, items, grid());
  ASSERT_EQ(items.size(), 3U);
  // Equal, smaller, zero and negative sizes: none may shrink the list or the grid.
  for (const int size : {3, 2, 0, -1}) {
    SCOPED_TRACE(size);
    CommonFunction::CommonInitSize<RunLabel>(size, items, grid());
    EXPECT_EQ(items.size(), 3U);
    EXPECT_EQ(grid_node.child_count(), 3U);
    for (const auto& item : items) EXPECT_TRUE(item->node().active_self()) << "nothing is hidden";
  }
}

TEST_F(GridFill, WhatCannotBeFilledIsLoggedAndLeftAlone) {
  testing_support::LogCapture log;
  std::vector<RunLabel*> items;
  CommonFunction::CommonInitSize<RunLabel>(2, items, nullptr);
  EXPECT_TRUE(log.Contains("no grid"));

  engine::Node& empty = engine.scene().CreateNode("Empty");
  // This grid has no child to copy, unlike the fixture's.
  CommonFunction::CommonInitSize<RunLabel>(2, items, &empty.AddComponent<engine::ui::Grid>());
  EXPECT_TRUE(log.Contains("has no template row"));

  // A first row without the asked-for component: no stray copy stays behind.
  std::vector<engine::tween::TweenScale*> wrong;
  CommonFunction::CommonInitSize<engine::tween::TweenScale>(2, wrong, grid());
  // The child count is read only after a frame has run, so a removal put off until then still
  // counts.
  engine.Tick();
  EXPECT_TRUE(log.Contains("has no TweenScale"));
  EXPECT_TRUE(wrong.empty());
  // The one child left is the fixture's own row.
  EXPECT_EQ(grid_node.child_count(), 1U);
}

}  // namespace
