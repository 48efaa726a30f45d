#include "engine/render/viewport.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;
using engine::render::Viewport;

struct FitCase {
  int width, height;
};

class ViewportFit : public ::testing::TestWithParam<FitCase> {};

// At any output size the design screen keeps its aspect, fills one side,
// sits centred and stays inside.
TEST_P(ViewportFit, KeepsAspectCentredInside) {
  const auto [w, h] = GetParam();
  const Viewport v = Viewport::Fit(w, h);
  // Content is whole pixels: the aspect holds to within a pixel.
  EXPECT_NEAR(v.content_width(), v.content_height() * 720.0 / 1280.0, 1.0);
  EXPECT_TRUE(std::abs(v.content_width() - w) < 1 || std::abs(v.content_height() - h) < 1);
  EXPECT_GE(v.left, 0);
  EXPECT_GE(v.top, 0);
  EXPECT_LE(v.left + v.content_width(), w + 0.01F);
  EXPECT_LE(v.top + v.content_height(), h + 0.01F);
  // Bars on both sides differ by at most one pixel.
  EXPECT_LE(std::abs((w - v.left - v.content_width()) - v.left), 1.0F);
  EXPECT_LE(std::abs((h - v.top - v.content_height()) - v.top), 1.0F);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewportFit,
                         ::testing::Values(FitCase{720, 1280}, FitCase{1920, 1080}, FitCase{733, 999},
                                           FitCase{1001, 777}, FitCase{360, 1500}, FitCase{1, 1}));

TEST(Viewport, DesignCornersLandOnTheContentEdges) {
  const Viewport v = Viewport::Fit(1000, 1280);  // 140-pixel bars left and right
  EXPECT_EQ(v.left, 140);
  const Vec2 top_left = v.DesignToOutput({-360, 640});
  const Vec2 bottom_right = v.DesignToOutput({360, -640});
  EXPECT_FLOAT_EQ(top_left.x, 140);
  EXPECT_FLOAT_EQ(top_left.y, 0);
  EXPECT_FLOAT_EQ(bottom_right.x, 860);
  EXPECT_FLOAT_EQ(bottom_right.y, 1280);
}

TEST(Viewport, OutputToScreenInvertsTheLetterbox) {
  const Viewport v = Viewport::Fit(733, 999);
  for (const Vec2 design : {Vec2{0, 0}, Vec2{-360, 640}, Vec2{123.5F, -321}}) {
    const Vec2 screen = v.OutputToScreen(v.DesignToOutput(design));
    const Vec2 expected = Viewport::DesignToScreen(design);
    EXPECT_NEAR(screen.x, expected.x, 1e-3);
    EXPECT_NEAR(screen.y, expected.y, 1e-3);
  }
  // A point in the bar is outside the screen.
  EXPECT_LT(Viewport::Fit(1000, 1280).OutputToScreen({10, 10}).x, 0);
}

}  // namespace
