#pragma once
// The game controller: loads the record and the tables at creation, shares
// the frame time, owns the working lists of owned dolls and unlocked stages,
// creates menu panels on first use and saves on demand and at quit.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"
#include "game/core/player_save_data.h"

namespace game {

class GameMain final : public engine::Component {
  MARBLE_COMPONENT(GameMain)

 public:
  // Set first thing at creation; cleared when the controller is destroyed.
  static inline GameMain* Inst = nullptr;
  // Seconds of the last frame, refreshed at the start of every frame.
  static inline float CacheDeltaTime = 0;
  // What the screens above take part in, installed by them (InstallScreenHooks
  // in game/screens): a step each frame right after the frame time is stored
  // (the free-coin timer), and a check when the focus comes back (the offline reward).
  static inline std::function<void()> StepScreens;
  static inline std::function<void()> FocusScreens;
  // The player record; null until the controller loads it at start-up.
  static inline std::unique_ptr<PlayerSaveData> saveData;

  // Menu panels already made, by panel name.
  std::map<std::string, engine::Ref<engine::Node>> UIInst;
  // Owned dolls in the order they were loaded, then bought: the truth during
  // play; copied into the record at every save.
  std::vector<DollSave> _dollSaves;
  // Unlocked stage ids: the truth during play; copied into the record at every save.
  std::vector<std::int32_t> _stageSaves;
  // Parent of the menu panels.
  engine::Ref<engine::Node> _UIRoot;
  // One template per stage: stage id n is at index n - 1.
  std::vector<engine::Ref<engine::Node>> _StageTemplates;

  // The controller runs before every other component in a frame.
  int UpdateOrder() const override { return -1000; }

  // Copies the working lists into the record and stores it; returns the text.
  static std::string Save();
  // The menu panel `name`, made from its template under _UIRoot on first use.
  engine::Node* LoadUIPanel(const std::string& name);
  // Where the pointer (the latest finger) is, in world units, as the UI
  // camera sees it (depth 0).
  static engine::Vec3 GetUICamClickPos();

  bool OwnsDoll(std::uint16_t id) const;
  const DollSave* FindDoll(std::uint16_t id) const;
  // Adds a doll; false (and nothing changes) when it is owned already.
  bool AddDoll(DollSave doll);

  // Steps of the creation sequence.
  void LoadData();
  void LoadTableFromResources();

  void OnCreate() override;
  void OnUpdate() override;
  void OnFocus(bool focused) override;
  void OnQuit() override;
  void OnDestroy() override;

  // 0 (Traditional Chinese) when the device language is Chinese in any form,
  // else 1 (English).
  static std::int32_t LanguageForDevice();
};

MARBLE_SCENE_COMPONENT(GameMain, (_UIRoot, _StageTemplates), ())

}  // namespace game
