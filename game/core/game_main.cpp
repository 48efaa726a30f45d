#include "game/core/game_main.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/text/locale.h"
#include "engine/time/time.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_units.h"
#include "game/core/record_counters.h"
#include "game/core/save_load_data.h"
#include "game/core/sound_manager.h"
#include "game/core/machine/machine_host.h"
#include "game/core/round/round.h"
#include "game/data/data_table_manager.h"
#include "game/data/global_const.h"
#include "game/data/table_check.h"
#include "game/data/table_registry.h"

namespace game {

std::int32_t GameMain::LanguageForDevice() { return engine::text::SystemLanguage() == "zh" ? 0 : 1; }

void GameMain::LoadData() {
  saveData = std::make_unique<PlayerSaveData>(SaveLoadData::LoadDataJ());
  _stageSaves = saveData->stageSave;
  // Stage 1 is always open.
  if (std::find(_stageSaves.begin(), _stageSaves.end(), 1) == _stageSaves.end()) _stageSaves.push_back(1);
  _dollSaves.clear();
  for (const auto& doll : saveData->dollSave) AddDoll(doll);
}

void GameMain::LoadTableFromResources() {
  for (const EnumDataTables kind : kAllDataTables) {
    const auto file_name = EnumClassValue::GetFileName(kind);
    if (!file_name || file_name->empty()) continue;
    const std::string path = std::string(GLOBALCONST::DIR_JSON) + *file_name;
    const auto text = engine::assets::LoadTextAsset(path);
    if (!text) {
      // Lookups still answer (defaults, empty texts), but the program checks
      // the slot after start-up and stops: the game cannot run without it.
      engine::log::Error(fmt::format("the built-in table \"{}\" is missing from the assets", path));
      DataTableManager::Instance().SetFileState(kind, ReadDataState::ReadError);
      continue;
    }
    // The same check as a downloaded table: a built-in table that would not
    // bind exactly is a fault of the build, said in one line, not a game
    // with an empty collection or a free doll.
    if (const auto problem = TableTextProblem(kind, *text)) {
      engine::log::Error(fmt::format("the built-in table \"{}\" is refused: {}", path, *problem));
      DataTableManager::Instance().SetFileState(kind, ReadDataState::ReadError);
      continue;
    }
    DataTableManager::Instance().LoadIntoTable(kind, *text);
  }
}

void GameMain::OnCreate() {
  Inst = this;
  LoadData();
  engine::Time::SetTargetFrameRate(60);
  LoadTableFromResources();
  if (auto* sound = node().GetComponent<SoundManager>()) sound->Wake();
  if (saveData->FirstLogin) {
    saveData->LanguageSet = LanguageForDevice();
    saveData->FirstLogin = false;
  }
}

void GameMain::OnUpdate() {
  CacheDeltaTime = engine::Time::DeltaTime();
  if (StepScreens) StepScreens();
}

void GameMain::OnFocus(bool focused) {
  if (!focused) return;
  engine::log::Info("GameMain: focus regained");
  if (FocusScreens) FocusScreens();
}

void GameMain::OnQuit() {
  // The points of an open round become tickets, one per point (see Round::SettleAtQuit).
  if (saveData && MachineHost::Current) MachineHost::Current->round().SettleAtQuit();
  if (saveData) Save();
}

void GameMain::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

bool GameMain::OwnsDoll(std::uint16_t id) const { return FindDoll(id) != nullptr; }

const DollSave* GameMain::FindDoll(std::uint16_t id) const {
  for (const auto& doll : _dollSaves)
    if (doll.id == id) return &doll;
  return nullptr;
}

bool GameMain::AddDoll(DollSave doll) {
  if (OwnsDoll(doll.id)) return false;
  _dollSaves.push_back(std::move(doll));
  return true;
}

std::string GameMain::Save() {
  if (!saveData) return {};
  if (Inst) {
    saveData->dollSave = Inst->_dollSaves;
    saveData->stageSave = Inst->_stageSaves;
  }
  return SaveLoadData::SaveDataJ(*saveData);
}

engine::Node* GameMain::LoadUIPanel(const std::string& name) {
  if (auto it = UIInst.find(name); it != UIInst.end()) {
    if (engine::Node* existing = it->second.get()) return existing;
    UIInst.erase(it);
  }
  engine::Engine* engine = engine::Engine::Current();
  engine::Node* root = _UIRoot.get();
  if (!engine || !root) {
    engine::log::Error(fmt::format("LoadUIPanel({}): no UI root to put the panel under", name));
    return nullptr;
  }
  engine::Node* tmpl = engine->templates().Find("UIPanel/" + name);
  if (!tmpl) {
    engine::log::Error(fmt::format("LoadUIPanel({}): there is no template \"UIPanel/{}\"", name, name));
    return nullptr;
  }
  engine::Node& panel = scene().Instantiate(*tmpl, *root);
  panel.set_name(name);
  panel.set_layer(root->layer());
  panel.ResetLocalTransform();
  UIInst[name] = &panel;
  panel.SetActive(true);
  return &panel;
}

engine::Vec3 GameMain::GetUICamClickPos() {
  const engine::Vec2 screen = engine::Input::PointerPosition();
  // Without a live UI camera (a scene being torn down) the fixed screen-to-world
  // rule is what the camera would answer.
  if (const engine::ui::UICamera* camera = engine::ui::UICamera::Current()) return camera->ScreenToWorldPoint(screen);
  return engine::ui::ScreenToWorld(screen);
}

}  // namespace game
