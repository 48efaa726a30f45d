#include "game/core/sound_manager.h"

#include "engine/scene/node.h"
#include "game/core/game_main.h"
#include "game/services/common_function.h"

namespace game {

void SoundManager::Wake() {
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
  if (Inst == this) Inst = nullptr;
}

}  // namespace game
