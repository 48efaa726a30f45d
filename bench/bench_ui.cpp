// The widget toolkit under load: a thousand tweens stepped per tick, a scene
// file of a few hundred nodes loaded, touches hit-tested against many buttons.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/scenedata/scene_loader.h"
#include "engine/tween/tween_runner.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_units.h"

namespace {

// Each iteration is one 1/60 s step of all the tweens. The runner is ticked directly and not
// through the engine, so the rest of an engine tick stays out of the figure.
void BM_TweenRunner1000Tweens(benchmark::State& state) {
  engine::Engine e;
  engine::tween::TweenRunner runner;
  auto& parent = e.scene().CreateNode("Board");
  for (int i = 0; i < 1000; ++i) {
    engine::Node& n = parent.AddChild("n" + std::to_string(i));
    // Durations run from 0.5 s (i = 0) to 1.499 s (i = 999), so the tweens drift apart and a step
    // meets them at different points of their curves.
    auto& t = engine::tween::TweenPosition::Begin(n, 0.5F + 0.001F * static_cast<float>(i), {100, 50, 0});
    t.style = engine::tween::Tween::Style::PingPong;
    t.method = engine::tween::Tween::Method::EaseInOut;
  }
  // A zero-length tick before the timed loop keeps the cost of the first pass over the new tweens
  // out of the measurement.
  runner.Tick(0);
  for (auto _ : state) runner.Tick(1.0F / 60.0F);
  state.counters["live"] = static_cast<double>(engine::tween::TweenRunner::LiveCount());
  // The factor must match the number of tweens made above, or the items per second are wrong.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TweenRunner1000Tweens);

// A panel-like file: rows of a label, an icon, and a button whose click is
// bound to the scale tween beside it.
std::string MakeSceneText(int rows) {
  std::string children;
  for (int i = 0; i < rows; ++i) {
    if (i > 0) children += ',';
    // Doubled braces come out as single JSON braces; {0} is the row number and {1} its height, so
    // row 2 is named Row2 and sits at y = -140.
    children += fmt::format(R"({{"name": "Row{0}", "position": [0, {1}, 0], "children": [
      {{"name": "Label", "components": [{{"type": "Label", "text": "[FFFF00]{0}[-] coins", "fontSize": 28, "alignment": "Left", "width": 300}}]}},
      {{"name": "Icon", "position": [-200, 0], "components": [{{"type": "Sprite", "spriteName": "coin", "width": 64, "height": 64, "color": "#FFFFFF"}}]}},
      {{"name": "Buy", "position": [200, 0], "components": [
        {{"type": "Sprite", "spriteName": "button", "width": 160, "height": 60, "depth": 2}},
        {{"type": "Button", "onClick": [{{"target": "Row{0}/Buy", "component": "TweenScale", "method": "PlayForward"}}]}},
        {{"type": "TweenScale", "enabled": false, "to": [1.1, 1.1, 1], "duration": 0.15, "method": "EaseOut"}}]}}]}})",
                            i, -70 * i);
  }
  // The rows go in as an argument, so fmt does not read their single braces as placeholders.
  return fmt::format(R"({{"name": "Panel", "components": [{{"type": "Grid", "cellHeight": 70}}], "children": [{}]}})",
                     children);
}

void BM_LoadSceneFile(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string text = MakeSceneText(rows);
  for (auto _ : state) {
    state.PauseTiming();
    // A new engine for each iteration means every load starts from an empty scene; otherwise nodes
    // would pile up and later loads would measure something else.
    auto e = std::make_unique<engine::Engine>();
    state.ResumeTiming();
    engine::scenedata::SceneLoader loader(e->scene());
    engine::Node* root = loader.LoadText(text, e->templates().holder(), "bench.json");
    benchmark::DoNotOptimize(root);
    if (!loader.problems().empty()) state.SkipWithError(loader.problems().front().Text().c_str());
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  // Worked out, not counted from the scene: the panel plus a row, label, icon and button node per
  // row, so 401 for 100 rows. Change it together with MakeSceneText.
  state.counters["nodes"] = 1 + rows * 4;
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadSceneFile)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_HitTest300Buttons(benchmark::State& state) {
  engine::Engine e;
  auto& root = e.scene().CreateNode("UI");
  root.set_local_scale({engine::ui::kUnitsPerPixel, engine::ui::kUnitsPerPixel, engine::ui::kUnitsPerPixel});
  for (int i = 0; i < 300; ++i) {
    auto& n = root.AddChild("b" + std::to_string(i));
    // Six columns 110 apart and 50 rows 20 apart; both divisions are on integers, so i = 8 is
    // column 2, row 1, at (-80, -480). The steps exceed the 100 by 18 button size, so no two
    // buttons overlap.
    n.set_local_position({static_cast<float>((i % 6) * 110 - 300), static_cast<float>((i / 6) * 20 - 500), 0});
    n.AddComponent<engine::ui::Button>().size = {100, 18};
  }
  engine::ui::UIEventSystem events(e.scene());
  const engine::Vec3 world = engine::ui::ScreenToWorld({360, 640});
  for (auto _ : state) benchmark::DoNotOptimize(events.HitTest(world));
}
BENCHMARK(BM_HitTest300Buttons);

}  // namespace
