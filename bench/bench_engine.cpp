/*
 * Times one engine tick on an empty scene and on 1000 child nodes whose component changes their
 * rotation every tick; the gap is what those nodes cost.
 */
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

class Spinner final : public engine::Component {
  MARBLE_COMPONENT(Spinner)
 public:
  void OnUpdate() override { node().set_local_rotation(node().local_rotation() + 1.0F); }
};

void BM_TickEmptyScene(benchmark::State& state) {
  engine::Engine e;
  for (auto _ : state) e.Tick();
}
BENCHMARK(BM_TickEmptyScene);

void BM_Tick1000NodesWithComponents(benchmark::State& state) {
  engine::Engine e;
  auto& parent = e.scene().CreateNode("Board");
  for (int i = 0; i < 1000; ++i) parent.AddChild("n" + std::to_string(i)).AddComponent<Spinner>();
  // Untimed, so first-tick work stays out of the figures.
  e.Tick();
  for (auto _ : state) e.Tick();
}
BENCHMARK(BM_Tick1000NodesWithComponents);

}  // namespace
