// A renderer that keeps its picture draws each frame again only around what
// changed since the frame before: every frame of a series must come out
// byte for byte as the same frame drawn whole on a fresh target, whatever
// changed (moved, recoloured, added, removed, scrolled) and whatever lies
// beside it (scaled, turned, cut, sliced, outlined or round things, which
// SDL draws differently when they are cut).
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/offscreen.h"
#include "engine/render/png_writer.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite_set.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/support/test_support.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::render::DrawItem;
using engine::render::DrawList;
using engine::render::OffscreenTarget;
using engine::render::SdlRenderer;
using namespace render_test;

// Colour noise with clear, half and solid alpha: any pixel sampled from
// another place or blended twice shows.
void WriteNoise(const std::filesystem::path& file, int w, int h, std::uint32_t seed) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    seed = seed * 1103515245U + 12345U;
    px[i] = static_cast<std::uint8_t>(seed >> 24);
    px[i + 1] = static_cast<std::uint8_t>(seed >> 16);
    px[i + 2] = static_cast<std::uint8_t>(i / 4 % static_cast<std::size_t>(w) * 5);
    px[i + 3] = static_cast<std::uint8_t>((seed >> 8) % 3 == 0 ? 0 : (seed >> 8) % 3 == 1 ? 140 : 255);
  }
  std::string error;
  ASSERT_TRUE(engine::render::WritePngBgra(file, px.data(), w, h, w * 4, &error)) << error;
}

std::vector<std::uint8_t> Pixels(const OffscreenTarget& t) {
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(t.CopyBgra(out));
  return out;
}

DrawList ListOf(const std::vector<DrawItem>& items) {
  DrawList list;
  for (const auto& i : items) list.Add(i);
  return list;
}

TEST(KeptPicture, EveryFrameDrawnInPartsIsTheFrameDrawnWhole) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Sprites");
  WriteNoise(dir.path() / "Sprites/noise.png", 37, 29, 7);
  WriteNoise(dir.path() / "Sprites/panel.png", 48, 40, 11);
  std::ofstream(dir.path() / "sprites.json") << R"({"sprites": [
      {"name": "noise", "file": "Sprites/noise.png", "width": 37, "height": 29},
      {"name": "panel", "file": "Sprites/panel.png", "width": 48, "height": 40, "slice": [12, 10, 12, 10]}]})";
  engine::render::SetSpriteFolder(dir.path());

  // The screen every frame starts from (a 360 x 640 target: every sprite is scaled).
  const auto backdrop = Sprite("noise", {0, 0}, {720, 1280});
  auto turned = Sprite("noise", {-150, 300}, {200, 160});
  turned.sprite.rotation = 30;
  auto cut = Sprite("noise", {150, 300}, {220, 180});  // cut by its clip: SDL stretches what is left
  cut.clipped = true;
  cut.clip = {{60, 250}, {400, 330}};
  auto sliced = Sprite("panel", {0, -100}, {400, 160});
  auto half = Sprite("noise", {-200, -350}, {180, 90});
  half.sprite.fill = 0.6F;
  const auto plain = Sprite("noise", {-40, 290}, {74, 58});  // drawn at its own size: copied pixel for pixel
  auto label = Text("Score 1200", {0, 100}, 44);
  label.text.outline = true;
  DrawItem ring;
  ring.kind = DrawItem::Kind::Circle;
  ring.circle = {{200, -350}, 70, {0.2F, 0.9F, 0.4F, 0.7F}};
  const std::vector<DrawItem> base = {backdrop, turned, cut, sliced, half, label, ring,
                                      Rect({0, -500}, {600, 40}, {1, 1, 1, 0.5F}), plain};

  // What changes from one frame to the next.
  std::vector<std::vector<DrawItem>> frames;
  frames.push_back(base);
  frames.push_back(base);  // nothing at all
  for (float x : {-260.0F, -190.0F, -120.0F, 40.0F, 120.0F, 200.0F}) {  // a glow across the turned and cut sprites
    auto items = base;
    items.push_back(Sprite("noise", {x, 290}, {60, 60}));
    frames.push_back(items);
  }
  {
    auto items = base;
    items[5].text.pieces[0].text = "Score 1250";  // a counter
    frames.push_back(items);
    items[6].circle.color = {0.9F, 0.2F, 0.2F, 0.9F};  // a lamp lit
    frames.push_back(items);
    items[3].sprite.size = {420, 170};  // a button pressed
    items[4].sprite.fill = 0.3F;       // a bar going down
    frames.push_back(items);
    items.insert(items.begin() + 2, Rect({-20, 320}, {30, 300}, {0, 0, 1, 0.6F}));  // one more item mid-list
    frames.push_back(items);
    items[3].clip = {{60, 260}, {400, 320}};  // the cut sprite's list scrolled
    frames.push_back(items);
    items.erase(items.begin() + 2);
    frames.push_back(items);
  }

  const auto fresh_target = [] {
    std::string error;
    auto t = OffscreenTarget::Create(360, 640, &error);
    EXPECT_TRUE(t) << error;
    return t;
  };
  auto kept_target = fresh_target();
  SdlRenderer kept(kept_target->renderer());
  kept.KeepPicture(true);
  std::vector<bool> in_parts;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const DrawList list = ListOf(frames[f]);
    kept.RenderList(list);
    auto whole_target = fresh_target();
    SdlRenderer whole(whole_target->renderer());
    whole.RenderList(list);
    in_parts.push_back(kept.stats().items_last_frame < whole.stats().items_last_frame);
    const auto a = Pixels(*kept_target), b = Pixels(*whole_target);
    ASSERT_EQ(a.size(), b.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i] ? 1 : 0;
    EXPECT_EQ(differ, 0U);
  }
  engine::render::SetSpriteFolder({});
  // The frames were drawn in parts, even where an item was put in or taken
  // out mid-list (the lists are then lined up around it), but for the first.
  ASSERT_EQ(in_parts.size(), frames.size());
  EXPECT_FALSE(in_parts.front());
  for (std::size_t f = 1; f < frames.size(); ++f) EXPECT_TRUE(in_parts[f]) << "frame " << f;
}

}  // namespace
