// The main scene: loading it (the file alone, and the whole start-up of the
// game on it), and one tick of the main screen at rest after start-up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/scene/scene.h"
#include "engine/scenedata/scene_loader.h"
#include "engine/storage/preferences.h"
#include "game/app/game_components.h"
#include "game/app/game_setup.h"
#include "bench/bench_store.h"
#include "game/core/game_main.h"

namespace {

using bench::BenchStore;

// Reading and building scenes/main.json under an inactive holder: the loader's
// part alone (the eight stage templates it names are read too), no creation hooks.
void BM_LoadMainSceneFile(benchmark::State& state) {
  BenchStore store;
  game::RegisterGameComponents();
  std::size_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<engine::Engine>();
    engine::scenedata::InstallTemplateLoader(*e);
    engine::Node& holder = e->scene().CreateNode("Holder");
    holder.SetActive(false);
    state.ResumeTiming();
    engine::scenedata::SceneLoader loader(e->scene());
    engine::Node* root = loader.LoadAsset("scenes/main", holder);
    benchmark::DoNotOptimize(root);
    state.PauseTiming();
    if (!root || !loader.problems().empty()) state.SkipWithError("the main scene did not load cleanly");
    nodes = 0;
    std::vector<const engine::Node*> walk{root};
    while (!walk.empty()) {
      const engine::Node* n = walk.back();
      walk.pop_back();
      if (!n) continue;
      ++nodes;
      for (const auto& c : n->children()) walk.push_back(c.get());
    }
    e.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_LoadMainSceneFile)->Unit(benchmark::kMillisecond);

// What the program does before its first tick: systems, the scene file, the
// stage templates, then every creation hook (the record, the three tables,
// the sound player, the overlay, the main screen).
void BM_StartMainScene(benchmark::State& state) {
  BenchStore store;
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<engine::Engine>();
    state.ResumeTiming();
    game::BuildMainScene(*e);
    state.PauseTiming();
    if (!game::GameMain::Inst) state.SkipWithError("the controller did not start");
    e.reset();
    game::GameMain::saveData.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartMainScene)->Unit(benchmark::kMillisecond);

// One tick of the main screen waiting for the player: the controller, the
// screen's per-frame work, the physics step of the resting board, the tweens.
void BM_TickMainSceneAtRest(benchmark::State& state) {
  BenchStore store;
  {
    engine::Engine e;
    game::BuildMainScene(e);
    e.RunTicks(120);  // two seconds: start-up done, nothing moving but the idle loops
    for (auto _ : state) e.Tick();
    state.counters["components"] = static_cast<double>(e.scene().ComponentCount());
    state.counters["per_frame"] = static_cast<double>(e.scene().PerFrameCount());
    state.counters["walked"] = static_cast<double>(e.scene().WalkedCount());
  }
}
BENCHMARK(BM_TickMainSceneAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace
