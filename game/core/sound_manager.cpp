/*
 * Wake builds one effects player and one looping music source, and until it has run PlaySound and
 * PlayBGM do nothing. Both take clips from the same pool, keyed by name. PlayBGM notes its piece
 * in music_, which EnterMenu and LeaveMenu compare against so that a piece already on is not
 * restarted.
 */
#include "game/core/sound_manager.h"

#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "game/screens/common/ui_common.h"
#include "game/screens/framework/transform_util.h"
#include "game/core/game_main.h"
#include "game/services/common_function.h"

namespace game {

void SoundManager::Wake() {
  // A second pass would add another effects player and another MainBGM child.
  if (isWaking) return;
  Inst = this;
  syncSound = &node().AddComponent<engine::audio::SoundPlayer>();
  engine::Node& music = node().AddChild("MainBGM");
  auto& source = music.AddComponent<engine::audio::AudioSource>();
  source.loop = true;
  Bgm = &source;
  const PlayerSaveData* save = GameMain::saveData.get();
  syncSound->volume = save ? save->Sound_Volume : 1.0F;
  Bgm->volume = save ? save->BGM_Volume : 1.0F;
  engine::audio::SetMusicBusLevel(kMusicLevel);
  isWaking = true;
}

std::shared_ptr<engine::audio::Clip> SoundManager::LoadSound(const std::string& clipname) {
  auto it = audioPool.find(clipname);
  if (it == audioPool.end()) it = audioPool.emplace(clipname, CommonFunction::LoadAudioClip(clipname)).first;
  return it->second;
}

void SoundManager::PlaySound(const std::string& clipname) {
  if (!syncSound) return;
  syncSound->clip = LoadSound(clipname);
  syncSound->Play();
}

void SoundManager::PlayBGM(const std::string& clipname) {
  if (!Bgm) return;
  Bgm->Stop();
  Bgm->clip = LoadSound(clipname);
  Bgm->Play();
  music_ = clipname;
}

void SoundManager::ToggleMute() {
  const bool muted = !engine::audio::Muted();
  engine::audio::SetMuted(muted);
  TransformUtil::SetActive(_muteMark.get(), muted);
  if (UI_Common::Inst)
    UI_Common::Inst->ShowFloatHint(DataTableManager::GetTableString(muted ? str::kSoundMuted : str::kSoundUnmuted));
}

bool SoundManager::IsMuted() const { return engine::audio::Muted(); }

void SoundManager::EnterMenu() {
  // Only the step from 0 switches the music: a second panel takes the count from 1 to 2 and
  // returns here.
  if (menus_open_++ > 0) return;
  before_menu_ = music_;
  if (!music_.empty() && music_ != kMenuMusic) PlayBGM(kMenuMusic);
}

void SoundManager::LeaveMenu() {
  // Testing for 0 first keeps an unmatched call from taking the count to -1. With two panels open,
  // the first close leaves 1 and the menu piece plays on.
  if (menus_open_ == 0 || --menus_open_ > 0) return;
  if (!before_menu_.empty() && music_ != before_menu_) PlayBGM(before_menu_);
}

void SoundManager::OnUpdate() {
  if (engine::Input::KeyPressed(engine::Key::M)) ToggleMute();
  SleepUntilKey();  // the mute key is all it listens for
}

void SoundManager::SetBgmVolume(float value) {
  if (GameMain::saveData) GameMain::saveData->BGM_Volume = value;
  if (Bgm) Bgm->SetVolume(value);
}

void SoundManager::SetSoundVolume(float value) {
  if (GameMain::saveData) GameMain::saveData->Sound_Volume = value;
  if (syncSound) syncSound->volume = value;
}

void SoundManager::OnDestroy() {
  // If a later instance has taken over Inst, its pointer and the mute must survive this one's end.
  if (Inst == this) {
    Inst = nullptr;
    // Mute is engine-wide, so left on it would outlast this component.
    engine::audio::SetMuted(false);
  }
}

}  // namespace game
