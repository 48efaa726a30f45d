// The drawing core of the asset generator: antialiased coverage, layer
// composition and the 8-bit export every sprite goes through.
#include <gtest/gtest.h>

// Linked in only when tools/assetgen is part of the build.
#ifdef MARBLE_HAVE_ASSETGEN

#include "tools/assetgen/canvas.h"

#include "tools/assetgen/stroke_font.h"

namespace {

using namespace assetgen;

float AlphaSum(const Canvas& c) {
  float sum = 0.f;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) sum += c.Pixel(x, y).a;
  return sum;
}

TEST(AssetgenCanvasTest, FilledShapesCoverTheirAreaWithSoftEdges) {
  struct Case {
    const char* what;
    Shape shape;
    float area;
  };
  const Case cases[] = {
      {"circle", Circle({32.3f, 31.7f}, 20.f), kPi * 400.f},
      {"ellipse", Ellipse({32.f, 32.f}, 24.f, 12.f), kPi * 24.f * 12.f},
      {"rounded box", RoundRect({8.f, 10.f, 56.f, 50.f}, 10.f), 48.f * 40.f - (4.f - kPi) * 100.f},
      {"ring", Circle({32.f, 32.f}, 20.f) - Circle({32.f, 32.f}, 10.f), kPi * 300.f},
      {"triangle", Polygon({{10.f, 54.f}, {54.f, 54.f}, {32.f, 10.f}}), 0.5f * 44.f * 44.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(64, 64);
    canvas.Fill(c.shape, Color{1.f, 0.f, 0.f, 1.f});
    EXPECT_NEAR(AlphaSum(canvas), c.area, c.area * 0.01f);
    // Some edge pixels are partly covered: the edge is antialiased, not stepped.
    int partial = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) partial += (canvas.Pixel(x, y).a > 0.05f && canvas.Pixel(x, y).a < 0.95f);
    EXPECT_GT(partial, 10);
  }
}

TEST(AssetgenCanvasTest, LayersComposeWithoutDarkFringes) {
  // Half-covered red over white must stay a pink, not a muddy grey: the
  // premultiplied blend keeps colour and coverage apart.
  Canvas base(4, 4);
  base.FillAll(Hex(0xFFFFFF));
  Canvas layer(4, 4);
  layer.FillAll(Color{1.f, 0.f, 0.f, 0.5f});
  base.Composite(layer);
  const Color p = base.Pixel(1, 1);
  EXPECT_NEAR(p.r, 1.f, 1e-4f);
  EXPECT_NEAR(p.g, 0.5f, 1e-4f);
  EXPECT_NEAR(p.a, 1.f, 1e-4f);

  // Painting atop never adds coverage where there was none.
  Canvas dot(16, 16);
  dot.Fill(Circle({8.f, 8.f}, 4.f), Hex(0x0000FF));
  const float before = AlphaSum(dot);
  dot.Fill(Circle({8.f, 8.f}, 8.f), Hex(0xFF0000), 1.f, 1.f, Blend::kAtop);
  EXPECT_NEAR(AlphaSum(dot), before, 1e-3f);
  EXPECT_GT(dot.Pixel(8, 8).r, 0.99f);
}

TEST(AssetgenCanvasTest, ExportKeepsColourAndZeroesEmptyPixels) {
  Canvas c(3, 1);
  c.Fill(RoundRect({0.f, 0.f, 1.f, 1.f}, 0.f), Color{0.2f, 0.6f, 1.f, 0.5f}, 0.25f);
  c.Fill(RoundRect({1.f, 0.f, 2.f, 1.f}, 0.f), Color{1.f, 1.f, 1.f, 0.001f}, 0.25f);
  const std::vector<std::uint8_t> bytes = c.ToRgba8();
  ASSERT_EQ(bytes.size(), 12u);
  // Straight alpha out, whatever the premultiplied storage inside.
  EXPECT_EQ(bytes[0], 51);
  EXPECT_EQ(bytes[1], 153);
  EXPECT_EQ(bytes[2], 255);
  EXPECT_EQ(bytes[3], 128);
  // Coverage too small for a byte, and untouched pixels, are all zero: no
  // stray colour under transparent parts.
  for (int i = 4; i < 12; ++i) EXPECT_EQ(bytes[static_cast<std::size_t>(i)], 0) << i;
}

TEST(AssetgenCanvasTest, MaskKeepsOnlyTheInside) {
  Canvas c(32, 32);
  c.FillAll(Hex(0x00FF00));
  c.Mask(Circle({16.f, 16.f}, 8.f));
  EXPECT_NEAR(c.Pixel(16, 16).a, 1.f, 1e-4f);
  EXPECT_EQ(c.Pixel(2, 2).a, 0.f);
  EXPECT_NEAR(AlphaSum(c), kPi * 64.f, kPi * 64.f * 0.02f);
}

TEST(AssetgenCanvasTest, StrokeFontDrawsKnownCharactersOnly) {
  auto ink = [](const char* text) {
    Canvas c(120, 60);
    c.Fill(TextShape(text, {60.f, 30.f}, 30.f, 6.f), Hex(0xFFFFFF));
    return AlphaSum(c);
  };
  EXPECT_GT(ink("x10"), ink("x1"));
  EXPECT_GT(ink("8"), ink("1"));
  EXPECT_EQ(ink("#"), 0.f);  // unknown: no ink, no crash
  EXPECT_EQ(ink(""), 0.f);
}

}  // namespace

#endif  // MARBLE_HAVE_ASSETGEN
