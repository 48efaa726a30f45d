// The areas a kept picture is drawn again in: they must cover every change,
// never overlap (an item drawn twice over the same pixel blends twice), and
// hold whole every part of an item that cannot be cut; a frame that changed
// nearly everywhere is drawn whole.
#include "engine/render/redraw_areas.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::render::ItemBounds;
using engine::render::PixelBox;
using engine::render::RedrawAreas;

constexpr int kW = 720, kH = 1280;

void ExpectSound(const std::vector<PixelBox>& changed, const std::vector<ItemBounds>& items,
                 const std::vector<PixelBox>& areas) {
  const PixelBox output{0, 0, kW, kH};
  for (const PixelBox& c : changed) {
    // Every changed pixel inside the output lies in one area.
    const PixelBox inside = c.Cut(output);
    for (int y = inside.y0; y < inside.y1; y += 3)
      for (int x = inside.x0; x < inside.x1; x += 3) {
        int in = 0;
        for (const PixelBox& a : areas) in += a.Contains({x, y, x + 1, y + 1}) ? 1 : 0;
        EXPECT_EQ(in, 1) << "pixel " << x << "," << y;
      }
  }
  for (std::size_t i = 0; i < areas.size(); ++i) {
    EXPECT_TRUE(output.Contains(areas[i]));
    for (std::size_t j = i + 1; j < areas.size(); ++j) EXPECT_FALSE(areas[i].Intersects(areas[j]));
    for (const ItemBounds& item : items)
      if (areas[i].Intersects(item.whole)) {
        EXPECT_TRUE(areas[i].Contains(item.whole.Cut(output)));
      }
  }
}

TEST(RedrawAreas, CoverEveryChangeOnceAndHoldWholeItemsWhole) {
  struct Case {
    const char* what;
    std::vector<PixelBox> changed;
    std::vector<ItemBounds> items;
    std::size_t areas;  // how many areas come out
  };
  const ItemBounds plain{{0, 0, kW, kH}, {}};  // a background: cut anywhere
  const std::vector<Case> cases = {
      {"nothing changed", {}, {plain}, 0},
      {"two far apart stay two", {{10, 10, 40, 40}, {600, 1200, 650, 1250}}, {plain}, 2},
      {"overlapping ones become one", {{10, 10, 60, 60}, {50, 50, 90, 90}}, {plain}, 1},
      {"a row of lamps becomes one strip",
       {{0, 0, 32, 32}, {48, 0, 80, 32}, {96, 0, 128, 32}, {144, 0, 176, 32}, {192, 0, 224, 32}},
       {plain},
       1},
      {"a change beside a turned sprite takes the sprite in",
       {{100, 100, 120, 120}},
       {plain, {{110, 90, 300, 200}, {110, 90, 300, 200}}},
       1},
      {"growing for one whole item reaches a second, which is taken in too",
       {{100, 100, 120, 120}},
       {plain, {{110, 90, 300, 200}, {110, 90, 300, 200}}, {{290, 150, 400, 600}, {290, 150, 400, 600}}},
       1},
      {"two areas grown into each other become one",
       {{100, 100, 120, 120}, {500, 100, 520, 120}},
       {plain, {{110, 100, 510, 110}, {110, 100, 510, 110}}},
       1},
      {"a whole item the change does not reach is left alone",
       {{100, 100, 120, 120}},
       {plain, {{400, 400, 500, 500}, {400, 400, 500, 500}}},
       1},
      {"changes reaching past the output are cut to it", {{-50, -50, 20, 20}, {700, 1270, 800, 1400}}, {plain}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto areas = RedrawAreas(c.changed, c.items, kW, kH);
    ASSERT_TRUE(areas);
    EXPECT_EQ(areas->size(), c.areas);
    ExpectSound(c.changed, c.items, *areas);
  }
}

TEST(RedrawAreas, AFrameChangedNearlyEverywhereIsDrawnWhole) {
  const ItemBounds plain{{0, 0, kW, kH}, {}};
  EXPECT_FALSE(RedrawAreas({{0, 0, kW, kH * 3 / 4}}, {plain}, kW, kH));
  // A small change that must take in a whole item as large as the screen.
  EXPECT_FALSE(RedrawAreas({{10, 10, 20, 20}}, {plain, {{0, 0, kW, kH}, {0, 0, kW, kH}}}, kW, kH));
  // No output at all.
  EXPECT_FALSE(RedrawAreas({{0, 0, 1, 1}}, {plain}, 0, 0));
}

}  // namespace
