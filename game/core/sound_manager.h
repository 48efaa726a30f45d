#pragma once
// Plays the game's effects and its looping music, loads each clip once and
// applies the two volumes of the player record. It sits on the controller's
// node and is started by the controller.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"

namespace game {

class SoundManager final : public engine::Component {
  MARBLE_COMPONENT(SoundManager)

 public:
  static inline SoundManager* Inst = nullptr;

  engine::Ref<engine::audio::SoundPlayer> syncSound;
  engine::Ref<engine::audio::AudioSource> Bgm;
  // Clip name to clip; a name whose asset is missing is remembered as null.
  std::map<std::string, std::shared_ptr<engine::audio::Clip>> audioPool;
  bool isWaking = false;

  // Starts the player; later calls do nothing.
  void Wake();
  void PlaySound(const std::string& clipname);
  void PlayBGM(const std::string& clipname);
  std::shared_ptr<engine::audio::Clip> LoadSound(const std::string& clipname);
  // Neither setter saves: the volume reaches storage with the next save.
  void SetBgmVolume(float value);
  void SetSoundVolume(float value);

  void OnDestroy() override;
};

MARBLE_SCENE_COMPONENT(SoundManager, (), ())

}  // namespace game
