// Every scene and template file the game ships must load without a single
// report: an unknown component, field, method or path fails this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/scenedata/scene_loader.h"
#include "game/app/game_components.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// "scenes/main", "UIPanel/UI_Stage", ... for every JSON file of the scene folders.
std::vector<std::string> SceneAssets() {
  std::vector<std::string> out;
  const fs::path root = engine::assets::AssetRoot();
  for (const char* folder : {"scenes", "UIPanel", "Stage"}) {
    const fs::path dir = root / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      std::string asset = fs::relative(entry.path(), root).replace_extension().generic_string();
      out.push_back(asset);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SceneAssets, EverySceneAndTemplateLoadsWithoutAReport) {
  game::RegisterGameComponents();
  for (const std::string& asset : SceneAssets()) {
    engine::Engine engine;
    engine::scenedata::InstallTemplateLoader(engine);
    testing_support::LogCapture logs;
    engine::scenedata::SceneLoader loader(engine.scene());
    engine::Node& holder = engine.templates().holder();  // inactive: nothing in the file runs
    EXPECT_NE(loader.LoadAsset(asset, holder), nullptr) << asset;
    for (const auto& p : loader.problems()) ADD_FAILURE() << p.Text();
    // Templates the file names by "@path" load through their own loader: their
    // reports only reach the log.
    EXPECT_EQ(logs.Count(engine::log::Severity::Error), static_cast<int>(loader.problems().size())) << asset;
  }
}

}  // namespace
