#pragma once
// Plays the game's effects and its looping music, loads each clip once and
// applies the two volumes of the player record. It sits on the controller's
// node and is started by the controller.
//
// The music sits under the effects (kMusicLevel), so that at the same
// volume the effects stay clear over it; the key M mutes both and says so;
// the menus have a calmer piece of their own while one of them is open.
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
  // Shown while muted (on the main screen).
  engine::Ref<engine::Node> _muteMark;

  static constexpr float kMusicLevel = 0.5F;
  static constexpr const char* kMenuMusic = "bgm_menu";

  // Starts the player; later calls do nothing.
  void Wake();
  void PlaySound(const std::string& clipname);
  void PlayBGM(const std::string& clipname);
  std::shared_ptr<engine::audio::Clip> LoadSound(const std::string& clipname);
  // Neither setter saves: the volume reaches storage with the next save.
  void SetBgmVolume(float value);
  void SetSoundVolume(float value);

  // Music and effects off, or back on; the stored volumes stay as they are.
  void ToggleMute();
  bool IsMuted() const;
  // A menu panel opened or closed: the first to open brings the menu piece,
  // the last to close brings back the music that was playing before.
  void EnterMenu();
  void LeaveMenu();
  const std::string& MusicPlaying() const { return music_; }

  void OnUpdate() override;
  void OnDestroy() override;

 private:
  std::string music_;        // the piece playing now
  std::string before_menu_;  // the piece to go back to when the menus close
  int menus_open_ = 0;
};

MARBLE_SCENE_COMPONENT(SoundManager, (_muteMark), (ToggleMute))

}  // namespace game
