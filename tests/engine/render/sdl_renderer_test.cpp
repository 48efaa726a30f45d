// Pictures drawn by the software renderer, checked by what they show rather
// than against stored images.
#include "engine/render/sdl_renderer.h"

#include <fstream>
#include <iterator>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/render/font_lookup.h"
#include "engine/render/text_measure.h"
#include "engine/render/offscreen.h"
#include "engine/render/sprite_set.h"
#include "engine/render/viewport.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/support/test_support.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::render::OffscreenTarget;
using engine::render::Rgba;
using engine::render::SdlRenderer;
using namespace render_test;
using engine::render::Viewport;

std::unique_ptr<OffscreenTarget> Target(int w = 720, int h = 1280) {
  std::string error;
  auto target = OffscreenTarget::Create(w, h, &error);
  EXPECT_TRUE(target) << error;
  return target;
}

engine::render::DrawList ListOf(std::vector<engine::render::DrawItem> items) {
  engine::render::DrawList list;
  for (auto& i : items) list.Add(std::move(i));
  return list;
}

// A picture of the ink of one glyph, as a set of lit pixels relative to the box.
std::vector<bool> InkMask(const OffscreenTarget& t, int x0, int y0, int w, int h) {
  std::vector<bool> mask;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) mask.push_back(Bright(t.PixelAt(x, y)));
  return mask;
}

int Differences(const std::vector<bool>& a, const std::vector<bool>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

TEST(SdlRenderer, LabelInkStaysInItsBoxAndFollowsItsAlignment) {
  auto target = Target();
  SdlRenderer renderer(target->renderer());
  ASSERT_TRUE(renderer.FontUsable());
  // Left-aligned at the top-left of a 400 x 100 box whose corner is screen (100, 200).
  auto item = Text("Coins 金幣 1,234", Viewport::ScreenToDesign({100, 200}), 40);
  item.text.box = {400, 100};
  item.text.halign = engine::render::HAlign::Left;
  item.text.valign = engine::render::VAlign::Top;
  renderer.RenderList(ListOf({item}));
  const int inside = CountPixels(*target, 100, 200, 500, 300, Bright);
  const int everywhere = CountPixels(*target, 0, 0, 720, 1280, Bright);
  EXPECT_GT(inside, 200);
  EXPECT_EQ(everywhere, inside);
  // Ink starts at the box's left edge, not in its middle.
  EXPECT_GT(CountPixels(*target, 100, 200, 160, 300, Bright), 20);

  // The same text right-aligned puts its ink against the right edge instead.
  item.text.halign = engine::render::HAlign::Right;
  item.text.anchor = Viewport::ScreenToDesign({500, 200});
  renderer.RenderList(ListOf({item}));
  EXPECT_EQ(CountPixels(*target, 100, 200, 160, 300, Bright), 0);
  EXPECT_GT(CountPixels(*target, 440, 200, 500, 300, Bright), 20);
}

// Missing glyphs would all draw the same empty box; real glyphs differ from
// each other and from the font's box for a character it lacks.
TEST(SdlRenderer, ChineseIsDrawnAsGlyphsNotBoxes) {
  auto target = Target();
  SdlRenderer renderer(target->renderer());
  ASSERT_TRUE(renderer.FontCovers(U"中文幣機"));
  EXPECT_FALSE(renderer.FontCovers(U"\uE000"));  // private use: no font has it
  const char* samples[] = {"中", "機", "\xEE\x80\x80"};
  std::vector<std::vector<bool>> masks;
  for (int i = 0; i < 3; ++i) {
    auto item = Text(samples[i], Viewport::ScreenToDesign({100.0F + 200.0F * i, 100}), 80);
    item.text.halign = engine::render::HAlign::Left;
    item.text.valign = engine::render::VAlign::Top;
    renderer.RenderList(ListOf({item}));
    masks.push_back(InkMask(*target, 100 + 200 * i, 100, 110, 110));
  }
  const auto ink = [](const std::vector<bool>& m) { return std::count(m.begin(), m.end(), true); };
  EXPECT_GT(ink(masks[0]), 300);
  EXPECT_GT(ink(masks[1]), 300);
  EXPECT_GT(Differences(masks[0], masks[1]), 300);
  EXPECT_GT(Differences(masks[0], masks[2]), 300);
}

TEST(SdlRenderer, ACharacterTheFontLacksIsLoggedOnceWithItsText) {
  testing_support::LogCapture log;
  auto target = Target();
  SdlRenderer renderer(target->renderer());
  ASSERT_TRUE(renderer.FontCovers(U"幣"));
  // Private use: no font has it. Drawn in two texts, at two sizes, twice.
  for (const char* text : {"Coins \xEE\x80\x81 幣", "\xEE\x80\x81\xEE\x80\x81 again"})
    for (const float size : {30.0F, 60.0F}) {
      renderer.RenderList(ListOf({Text(text, {0, 0}, size)}));
      renderer.RenderList(ListOf({Text(text, {0, 0}, size)}));
    }
  EXPECT_EQ(log.Count(engine::log::Severity::Warning, "no glyph for U+E001"), 1);
  EXPECT_TRUE(log.Contains("in \"Coins \xEE\x80\x81 幣\""));
  EXPECT_EQ(log.Count(engine::log::Severity::Warning, "no glyph"), 1) << "the characters it has are not named";
}

struct OddSize {
  int w, h;
};
class Letterbox : public ::testing::TestWithParam<OddSize> {};

TEST_P(Letterbox, BarsStayBlackAndContentKeepsItsAspect) {
  const auto [w, h] = GetParam();
  auto target = Target(w, h);
  SdlRenderer renderer(target->renderer());
  // Bigger than the screen: the bars must still stay black.
  renderer.RenderList(ListOf({Rect({0, 0}, {2000, 3000}, {1, 1, 1, 1})}));
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba p = target->PixelAt(x, y);
      if (Black(p)) continue;
      ASSERT_EQ(p, (Rgba{255, 255, 255, 255})) << x << "," << y;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  const float cw = static_cast<float>(right - left + 1), ch = static_cast<float>(bottom - top + 1);
  EXPECT_NEAR(cw / ch, 720.0 / 1280.0, 0.005);
  EXPECT_TRUE(cw >= w - 1 || ch >= h - 1);
  EXPECT_LE(std::abs(left - (w - 1 - right)), 1);
  EXPECT_LE(std::abs(top - (h - 1 - bottom)), 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Letterbox, ::testing::Values(OddSize{733, 999}, OddSize{1001, 777}, OddSize{301, 1201}));

TEST(SdlRenderer, MissingSpriteDrawsAPlaceholderAndLogsOnce) {
  testing_support::TempDir dir;
  std::ofstream(dir.path() / "sprites.json") << R"({"sprites": []})";
  engine::render::SetSpriteFolder(dir.path());
  testing_support::LogCapture log;
  auto target = Target();
  {
    SdlRenderer renderer(target->renderer());
    const auto list = ListOf({Sprite("no_such_sprite", {0, 0}, {200, 100})});
    renderer.RenderList(list);
    renderer.RenderList(list);
    EXPECT_EQ(renderer.stats().placeholders_last_frame, 1);
  }
  engine::render::SetSpriteFolder({});
  const auto magenta = [](Rgba p) { return p.r == 255 && p.g == 0 && p.b == 255; };
  EXPECT_GT(CountPixels(*target, 260, 590, 460, 690, magenta), 2000);
  EXPECT_EQ(CountPixels(*target, 0, 0, 720, 580, magenta), 0);
  EXPECT_EQ(log.Count(engine::log::Severity::Error, "no_such_sprite"), 1);
}

// A sprite set as the art generator writes it: a manifest and one PNG per sprite.
class SpriteSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "Sprites");
    std::string error;
    auto picture = OffscreenTarget::Create(40, 20, &error);
    ASSERT_TRUE(picture) << error;
    picture->Fill({255, 0, 0, 255});
    ASSERT_TRUE(picture->SavePng(dir.path() / "Sprites/bar.png", &error)) << error;
    std::ofstream(dir.path() / "sprites.json") << R"({"design_resolution": [720, 1280], "sprites": [
      {"name": "bar", "file": "Sprites/bar.png", "width": 40, "height": 20, "group": "ui"},
      {"name": "escape", "file": "../outside.png", "width": 1, "height": 1},
      {"name": "sliced", "file": "Sprites/bar.png", "width": 40, "height": 20, "slice": [4, 4, 4]}]})";
    engine::render::SetSpriteFolder(dir.path());
  }
  void TearDown() override { engine::render::SetSpriteFolder({}); }
  testing_support::TempDir dir;
};

TEST_F(SpriteSetTest, ManifestSkipsEntriesThatEscapeOrAreMalformed) {
  testing_support::LogCapture log;
  std::string error;
  const auto manifest = engine::render::SpriteManifest::Load(dir.path(), &error);
  ASSERT_TRUE(manifest) << error;
  EXPECT_TRUE(manifest->Find("bar"));
  EXPECT_FALSE(manifest->Find("escape"));
  ASSERT_TRUE(manifest->Find("sliced"));
  EXPECT_FALSE(manifest->Find("sliced")->slice);
  EXPECT_EQ(log.Count(engine::log::Severity::Warning, "skipped"), 2);
}

TEST_F(SpriteSetTest, SpriteDrawsAtItsPlaceAndFillShowsTheLeftPart) {
  auto target = Target();
  SdlRenderer renderer(target->renderer());
  auto item = Sprite("bar", {0, 0}, {200, 100});
  item.sprite.fill = 0.5F;
  renderer.RenderList(ListOf({item}));
  const auto red = [](Rgba p) { return p.r > 200 && p.g < 50 && p.b < 50; };
  // Screen 260..460 x 590..690; the left half only.
  EXPECT_GT(CountPixels(*target, 262, 592, 358, 688, red), 96 * 96 - 50);
  EXPECT_EQ(CountPixels(*target, 362, 590, 460, 690, red), 0);
  EXPECT_EQ(renderer.stats().placeholders_last_frame, 0);
}

TEST(SdlRenderer, MissingFontDrawsVisibleBoxesAfterOneError) {
  engine::render::SetFontFace(engine::render::FontFace{"/nonexistent/font.ttf", 0});
  testing_support::LogCapture log;
  auto target = Target();
  {
    SdlRenderer renderer(target->renderer());
    auto item = Text("Coins 金幣", {0, 0}, 40);
    renderer.RenderList(ListOf({item}));
    renderer.RenderList(ListOf({item}));
    EXPECT_FALSE(renderer.FontUsable());
  }
  engine::render::SetFontFace(std::nullopt);
  EXPECT_GT(CountPixels(*target, 200, 560, 520, 720, Bright), 50);
  EXPECT_EQ(log.Count(engine::log::Severity::Error, "font"), 1);
}

// A label that may shrink keeps the largest size at which its text fits the
// box whole: a long number stays on one line inside a narrow pill, a text
// that fits keeps its size, and a sentence may still wrap by words.
TEST(SdlRenderer, FittedTextShrinksIntoItsBoxWithoutBreakingWords) {
  auto target = Target();
  SdlRenderer renderer(target->renderer());
  ASSERT_TRUE(renderer.FontUsable());
  struct Case {
    const char* text;
    Vec2 box;
    bool must_shrink;
  };
  const Case cases[] = {{"x2,147,483,647", {130, 50}, true},
                        {"12", {130, 50}, false},
                        {"Not enough coins! A round costs 10.", {200, 70}, true},
                        {"金幣不夠！開一局要 10 金幣", {160, 80}, true}};
  for (const Case& c : cases) {
    auto item = Text(c.text, {0, 0}, 30);
    item.text.box = c.box;
    item.text.fit = true;
    renderer.RenderList(ListOf({item}));
    // The box is centred on the screen's centre (360, 640).
    const int x0 = 360 - static_cast<int>(c.box.x / 2), x1 = 360 + static_cast<int>(c.box.x / 2);
    const int y0 = 640 - static_cast<int>(c.box.y / 2), y1 = 640 + static_cast<int>(c.box.y / 2);
    const int inside = CountPixels(*target, x0, y0, x1, y1, Bright);
    EXPECT_GT(inside, 30) << c.text;
    EXPECT_EQ(CountPixels(*target, 0, 0, 720, 1280, Bright), inside) << c.text << ": ink outside its box";
    // Unfitted, the same text at 30 pixels leaves the box (it wraps mid-number or overflows).
    item.text.fit = false;
    renderer.RenderList(ListOf({item}));
    const int everywhere = CountPixels(*target, 0, 0, 720, 1280, Bright);
    const int unfitted_inside = CountPixels(*target, x0, y0, x1, y1, Bright);
    EXPECT_EQ(everywhere > unfitted_inside, c.must_shrink) << c.text;
  }
}

// A sprite carried to the edges covers an output of any aspect with no bar,
// mirrored tile against tile; plain items stay inside the design area.
TEST_F(SpriteSetTest, SpriteCarriedToTheEdgesLeavesNoBar) {
  for (const auto& [w, h] : {std::pair{1001, 777}, std::pair{2560, 1080}, std::pair{480, 900}}) {
    auto target = Target(w, h);
    SdlRenderer renderer(target->renderer());
    auto back = Sprite("bar", {0, 0}, {720, 1280});
    back.sprite.to_edges = true;
    renderer.RenderList(ListOf({back}));
    EXPECT_EQ(CountPixels(*target, 0, 0, w, h, Black), 0) << w << "x" << h;
  }
}

TEST(SdlRenderer, AnUnchangedScreenMakesNoNewTextures) {
  auto target = Target();
  SdlRenderer renderer(target->renderer());
  auto label = Text("[x] 分數 12,345", {0, 100}, 36);
  label.text.outline = true;
  const auto list = ListOf({label, Text("第二行", {0, -100}, 30)});
  renderer.RenderList(list);
  const auto made = renderer.stats().text_textures_made;
  const auto layouts = renderer.stats().layouts_made;
  EXPECT_GT(made, 0);
  for (int i = 0; i < 5; ++i) renderer.RenderList(list);
  EXPECT_EQ(renderer.stats().text_textures_made, made);
  EXPECT_EQ(renderer.stats().layouts_made, layouts);
}

// A frame that meets several new sprites at once decodes them together on
// worker threads (and renders its texts meanwhile); it must draw exactly what
// loading each sprite as it is drawn draws, and report the same problems.
TEST(SdlRenderer, SpritesDecodedTogetherDrawTheSameAsOneByOne) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Sprites");
  std::string error;
  const std::vector<std::pair<std::string, Rgba>> colors = {
      {"red", {255, 0, 0, 255}}, {"glass", {0, 120, 255, 128}}, {"green", {0, 200, 40, 255}}, {"faint", {250, 250, 0, 40}}};
  std::string entries;
  for (const auto& [name, color] : colors) {
    auto picture = OffscreenTarget::Create(30, 20, &error);
    ASSERT_TRUE(picture) << error;
    picture->Fill(color);
    ASSERT_TRUE(picture->SavePng(dir.path() / "Sprites" / (name + ".png"), &error)) << error;
    entries += fmt::format(R"({{"name": "{0}", "file": "Sprites/{0}.png", "width": 30, "height": 20}},)", name);
  }
  std::ofstream(dir.path() / "Sprites/broken.png") << "not a picture";
  {
    // A picture whose header reads but whose rows are cut off: its texture is made before the
    // rows turn out missing.
    std::ifstream whole(dir.path() / "Sprites/red.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    std::ofstream(dir.path() / "Sprites/cut.png", std::ios::binary) << bytes.substr(0, bytes.size() - 20);
  }
  std::ofstream(dir.path() / "sprites.json")
      << R"({"sprites": [)" << entries << R"({"name": "broken", "file": "Sprites/broken.png", "width": 9, "height": 9},)"
      << R"({"name": "cut", "file": "Sprites/cut.png", "width": 30, "height": 20}]})";
  engine::render::SetSpriteFolder(dir.path());

  std::vector<engine::render::DrawItem> items;
  float x = -250;
  for (const auto& [name, color] : colors) {
    items.push_back(Sprite(name, {x, 0}, {140, 300}));
    items.push_back(Sprite(name, {x + 60, 200}, {0, 0}));  // the same sprite again, at its own size
    x += 120;
  }
  items.push_back(Sprite("broken", {0, -300}, {100, 100}));
  items.push_back(Sprite("cut", {150, -300}, {100, 100}));
  items.push_back(Sprite("not_in_the_set", {0, 400}, {100, 100}));
  auto label = Text("分數 42", {0, -100}, 40);
  label.text.outline = true;
  items.push_back(label);
  const auto frame = ListOf(items);

  const auto draw = [&](bool one_by_one) {
    testing_support::LogCapture log;
    auto target = Target(360, 640);
    SdlRenderer renderer(target->renderer());
    if (one_by_one)
      for (const auto& item : items) renderer.RenderList(ListOf({item}));
    renderer.RenderList(frame);
    EXPECT_EQ(renderer.stats().sprite_textures_loaded, 4);
    EXPECT_EQ(renderer.stats().placeholders_last_frame, 3);
    EXPECT_EQ(log.Count(engine::log::Severity::Error, "broken"), 1);
    EXPECT_EQ(log.Count(engine::log::Severity::Error, "cut.png"), 1);
    EXPECT_EQ(log.Count(engine::log::Severity::Error, "not_in_the_set"), 1);
    std::vector<Rgba> pixels;
    for (int py = 0; py < 640; ++py)
      for (int px = 0; px < 360; ++px) pixels.push_back(target->PixelAt(px, py));
    return pixels;
  };
  const auto together = draw(false);
  const auto alone = draw(true);
  engine::render::SetSpriteFolder({});
  ASSERT_EQ(together.size(), alone.size());
  int differ = 0;
  for (std::size_t i = 0; i < together.size(); ++i) differ += together[i] == alone[i] ? 0 : 1;
  EXPECT_EQ(differ, 0);
  const auto red = [](Rgba p) { return p.r > 200 && p.g < 50 && p.b < 50; };
  int reds = 0;
  for (const Rgba& p : together) reds += red(p) ? 1 : 0;
  EXPECT_GT(reds, 1000);  // the frame did draw its sprites
}

}  // namespace

namespace {

// Columns of a band that hold ink, as runs [first, last] from left to right.
std::vector<std::pair<int, int>> InkRuns(const OffscreenTarget& t, int y0, int y1) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < t.width(); ++x) {
    bool ink = false;
    for (int y = y0; y < y1 && !ink; ++y) ink = Bright(t.PixelAt(x, y));
    if (!ink) continue;
    if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
    else runs.emplace_back(x, x);
  }
  return runs;
}

// Tracking opens the same room after every character: a countdown's dashes
// and colon stand apart, the text stays centred on its anchor, and it is
// measured as wide as it is drawn (so a fitted or aligned label still fits).
TEST(SdlRenderer, TrackingSpacesTheCharactersApartAndIsMeasuredSo) {
  auto target = Target();
  SdlRenderer renderer(target->renderer());
  ASSERT_TRUE(renderer.FontUsable());
  const auto draw = [&](float tracking) {
    auto item = Text("- -:- -", Viewport::ScreenToDesign({360, 640}), 56);
    item.text.tracking = tracking;
    renderer.RenderList(ListOf({item}));
    return InkRuns(*target, 600, 680);
  };
  const auto smallest_gap = [](const std::vector<std::pair<int, int>>& runs) {
    int gap = 1 << 20;
    for (std::size_t i = 1; i < runs.size(); ++i) gap = std::min(gap, runs[i].first - runs[i - 1].second - 1);
    return gap;
  };
  const auto plain = draw(0);
  const auto tracked = draw(0.12F);
  ASSERT_EQ(plain.size(), 5U) << "four dashes and a colon";
  ASSERT_EQ(tracked.size(), 5U);
  const int extra = static_cast<int>(0.12F * 56);
  EXPECT_GE(smallest_gap(tracked), smallest_gap(plain) + extra - 1);
  const float mid = (tracked.front().first + tracked.back().second) * 0.5F;
  EXPECT_NEAR(mid, 360, 4) << "still centred";

  auto item = Text("- -:- -", {0, 0}, 56).text;
  const auto width_plain = engine::render::MeasureText(item);
  item.tracking = 0.12F;
  const auto width_tracked = engine::render::MeasureText(item);
  ASSERT_TRUE(width_plain && width_tracked);
  EXPECT_NEAR(width_tracked->size.x - width_plain->size.x, 7 * 0.12F * 56, 1);
  EXPECT_LE(tracked.back().second - tracked.front().first + 1, width_tracked->size.x + 1);
}

}  // namespace
