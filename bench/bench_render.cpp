// Drawing a screen-like frame at the design resolution with the software
// renderer (what screenshots and a machine without a GPU use): a background,
// a panel of sprites, a field of pins, and labels in Chinese and English.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/render/offscreen.h"
#include "engine/render/scene_draw.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite_set.h"
#include "engine/scene/scene.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::render::DrawItem;

class Shows final : public engine::Component, public engine::render::Drawable {
  MARBLE_COMPONENT(Shows)

 public:
  std::vector<DrawItem> items;
  void CollectDraw(engine::render::DrawList& list) const override {
    for (const auto& i : items) list.Add(i);
  }
};

// A sprite set of a few plain sprites in a temporary folder, as the art
// generator lays it out; made once per run.
std::filesystem::path SpriteFolder() {
  static const std::filesystem::path folder = [] {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / fmt::format("marble-bench-sprites-{}", rd());
    std::filesystem::create_directories(dir / "Sprites");
    std::string manifest = R"({"design_resolution": [720, 1280], "sprites": [)";
    const char* names[] = {"bg", "button", "lamp", "doll", "panel"};
    for (int i = 0; i < 5; ++i) {
      std::string error;
      const int w = i == 0 ? 720 : 128, h = i == 0 ? 1280 : 96;
      auto picture = engine::render::OffscreenTarget::Create(w, h, &error);
      picture->Fill({static_cast<std::uint8_t>(40 * i), 120, 200, 255});
      picture->SavePng(dir / "Sprites" / (std::string(names[i]) + ".png"), &error);
      manifest += fmt::format(R"({}{{"name": "{}", "file": "Sprites/{}.png", "width": {}, "height": {}{}}})",
                              i ? "," : "", names[i], names[i], w, h, i == 4 ? R"(, "slice": [16, 16, 16, 16])" : "");
    }
    std::ofstream(dir / "sprites.json") << manifest << "]}";
    return dir;
  }();
  return folder;
}

DrawItem SpriteAt(const char* name, Vec2 c, Vec2 size, int depth) {
  DrawItem d;
  d.kind = DrawItem::Kind::Sprite;
  d.depth = depth;
  d.sprite.sprite = name;
  d.sprite.center = c;
  d.sprite.size = size;
  return d;
}

DrawItem TextAt(std::string text, Vec2 anchor, float size, bool outline, int depth) {
  DrawItem d;
  d.kind = DrawItem::Kind::Text;
  d.depth = depth;
  d.text.pieces.push_back({std::move(text), Color{1, 1, 1, 1}});
  d.text.anchor = anchor;
  d.text.font_size = size;
  d.text.outline = outline;
  return d;
}

// About what the main screen shows: 1 background, 12 buttons and lamps, 4
// dolls, a 9-slice panel, 60 pins, 20 labels.
Shows& BuildScreen(engine::Scene& scene) {
  auto& shows = scene.CreateNode("Screen").AddComponent<Shows>();
  auto& items = shows.items;
  items.push_back(SpriteAt("bg", {0, 0}, {720, 1280}, 0));
  for (int i = 0; i < 6; ++i) items.push_back(SpriteAt("button", {-300.0F + 120 * i, -560}, {110, 80}, 2));
  for (int i = 0; i < 6; ++i) items.push_back(SpriteAt("lamp", {-300.0F + 120 * i, 420}, {90, 60}, 2));
  for (int i = 0; i < 4; ++i) items.push_back(SpriteAt("doll", {-240.0F + 160 * i, -380}, {120, 120}, 3));
  items.push_back(SpriteAt("panel", {0, 560}, {680, 120}, 1));
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 10; ++col) {
      DrawItem pin;
      pin.kind = DrawItem::Kind::Circle;
      pin.depth = 1;
      pin.circle = {{-270.0F + 60 * col + (row % 2) * 30, 250.0F - 70 * row}, 7, Color{0.9F, 0.9F, 0.95F, 1}};
      items.push_back(pin);
    }
  }
  const char* labels[] = {"金幣", "彩票", "最高分", "下注", "Coins", "Tickets", "STOP", "開始"};
  for (int i = 0; i < 20; ++i)
    items.push_back(TextAt(fmt::format("{} {:L}", labels[i % 8], 1000 * i + 7), {-250.0F + 170 * (i % 4),
                           600.0F - 60 * (i / 4)}, 26, i % 3 == 0, 4));
  return shows;
}

struct Bench {
  Bench() {
    engine::log::SetStderrEnabled(false);
    engine::render::SetSpriteFolder(SpriteFolder());
    std::string error;
    target = engine::render::OffscreenTarget::Create(720, 1280, &error);
    shows = &BuildScreen(scene);
  }
  ~Bench() {
    engine::render::SetSpriteFolder({});
    engine::log::SetStderrEnabled(true);
  }
  engine::Scene scene;
  std::unique_ptr<engine::render::OffscreenTarget> target;
  Shows* shows = nullptr;
};

// A screen that does not change: sprites and texts come from the caches.
void BM_RenderStaticScreen(benchmark::State& state) {
  Bench b;
  engine::render::SdlRenderer renderer(b.target->renderer());
  renderer.RenderScene(b.scene);
  for (auto _ : state) renderer.RenderScene(b.scene);
  state.counters["items"] = renderer.stats().items_last_frame;
}
BENCHMARK(BM_RenderStaticScreen)->Unit(benchmark::kMillisecond);

// One label changes every frame (a score counting up): one new text texture a frame.
void BM_RenderScreenWithCountingLabel(benchmark::State& state) {
  Bench b;
  engine::render::SdlRenderer renderer(b.target->renderer());
  b.shows->items.push_back(TextAt("0", {0, 0}, 48, true, 5));
  int n = 0;
  for (auto _ : state) {
    b.shows->items.back().text.pieces[0].text = fmt::format("{:L}", ++n);
    renderer.RenderScene(b.scene);
  }
}
BENCHMARK(BM_RenderScreenWithCountingLabel)->Unit(benchmark::kMillisecond);

// The first frame of a fresh renderer: fonts opened, sprites decoded, every text rendered.
void BM_RenderFirstFrameCold(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    engine::render::SdlRenderer renderer(b.target->renderer());
    renderer.RenderScene(b.scene);
  }
}
BENCHMARK(BM_RenderFirstFrameCold)->Unit(benchmark::kMillisecond);

// Walking the scene and sorting its items, without drawing.
void BM_CollectScreenDraws(benchmark::State& state) {
  Bench b;
  engine::render::DrawList list;
  for (auto _ : state) {
    engine::render::CollectSceneDraws(b.scene, list);
    benchmark::DoNotOptimize(list.items().data());
  }
}
BENCHMARK(BM_CollectScreenDraws);

}  // namespace
