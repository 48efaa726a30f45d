/*
 * Puts the game together on an engine: components and systems first, then the main scene, then the
 * HTTP client and, when a resource server is set, the node that updates from it. The run's
 * settings are read on the way, so they must be in place beforehand. A separate query reads the
 * shared table manager's states to name the tables that failed to load.
 */
#include "game/app/game_setup.h"

#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/physics/physics_world.h"
#include "engine/scenedata/scene_loader.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/ui_event_system.h"
#include "game/app/autoplay.h"
#include "game/app/game_components.h"
#include "game/app/game_settings.h"
#include "game/data/data_table_manager.h"
#include "game/data/global_const.h"
#include "game/data/table_registry.h"
#include "game/resources/resource_center.h"
#include "game/resources/resource_updater.h"

namespace game {

bool BuildMainScene(engine::Engine& engine) {
  // Must come before LoadScene, which needs these components to be known.
  RegisterGameComponents();
  InstallPlayCommands(engine);
  engine::Scene& scene = engine.scene();
  engine.OwnSystem(engine::Phase::Input, std::make_unique<engine::ui::UIEventSystem>(scene));
  engine.OwnSystem(engine::Phase::Physics, std::make_unique<engine::physics::PhysicsWorld>(scene));
  engine.OwnSystem(engine::Phase::Tweens, std::make_unique<engine::tween::TweenRunner>());
  engine::scenedata::InstallTemplateLoader(engine);
  // On failure the systems above stay on the engine, but no resource delivery is installed.
  if (!engine::scenedata::LoadScene(engine, "scenes/main")) {
    engine::log::Error("the main scene could not be loaded; the game has nothing to show");
    return false;
  }
  InstallResourceDelivery(engine);
  return true;
}

void InstallResourceDelivery(engine::Engine& engine) {
  const ResourceServerSettings& settings = CurrentSettings().resources;
  ApplyResourceSettings(settings);
  ResourceCenter::ResourcesURL = settings.resources_url;
  // Installed even when no server is set: the early return comes after it.
  engine.OwnSystem(engine::Phase::Routines, std::make_unique<engine::net::HttpClient>(settings.http));
  if (settings.server.empty()) return;
  engine::log::Info("resource server: " + settings.server);
  engine.scene().CreateNode("ResourceStation").AddComponent<ResourceUpdater>();
}

}  // namespace game

namespace game {

std::vector<std::string> UnloadedBuiltInTables() {
  std::vector<std::string> unloaded;
  const auto& state = DataTableManager::Instance().DataState;
  for (const EnumDataTables kind : kAllDataTables) {
    const auto file_name = EnumClassValue::GetFileName(kind);
    if (!file_name || file_name->empty()) continue;
    // The kind's number is the index into the states. Only ReadError counts, so a table in another
    // state is not listed.
    if (state[static_cast<std::size_t>(kind)] == ReadDataState::ReadError)
      unloaded.push_back(std::string(GLOBALCONST::DIR_JSON) + *file_name);
  }
  return unloaded;
}

}  // namespace game
