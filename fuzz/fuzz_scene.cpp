// The scene and template loader: the input is a scene file, loaded under a
// node of a live engine with every game component registered and the
// templates of the assets at hand ("@UIPanel/...", "@Stage/..."); then the
// copy is destroyed and one tick runs, as when a panel is replaced.
#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/scenedata/scene_loader.h"
#include "fuzz/fuzz_support.h"
#include "game/app/game_components.h"

namespace {

engine::Engine& TheEngine() {
  static engine::Engine* engine = [] {
    game::RegisterGameComponents();
    auto* e = new engine::Engine();
    engine::scenedata::InstallTemplateLoader(*e);
    return e;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  engine::Engine& engine = TheEngine();
  engine::Scene& scene = engine.scene();
  engine::Node& parent = scene.CreateNode("Fuzz");
  engine::scenedata::SceneLoader loader(scene);
  loader.set_templates(&engine.templates());
  loader.LoadText(fuzz::AsText(data, size), parent, "fuzz.json");
  scene.Destroy(parent);
  engine.Tick();
  return 0;
}
