#include "engine/audio/audio.h"

#include "engine/assets/assets.h"

namespace engine::audio {
namespace {

std::unique_ptr<Backend>& BackendSlot() {
  static std::unique_ptr<Backend> backend = std::make_unique<SilentBackend>();
  return backend;
}

float g_global_effects_volume = 1.0F;

}  // namespace

std::shared_ptr<Clip> SilentBackend::Load(const std::filesystem::path& file, std::string name) {
  auto clip = std::make_shared<Clip>();
  clip->name = std::move(name);
  clip->file = file;
  return clip;
}

void SilentBackend::PlayEffect(const Clip& clip, float volume) {
  ++effects_played_;
  last_effect_ = clip.name;
  last_effect_volume_ = volume;
}

void SilentBackend::PlayMusic(const Clip& clip, float volume, bool loop) {
  ++music_started_;
  music_ = clip.name;
  music_volume_ = volume;
  music_loops_ = loop;
  music_playing_ = true;
}

Backend& CurrentBackend() { return *BackendSlot(); }

void SetBackend(std::unique_ptr<Backend> backend) {
  BackendSlot() = backend ? std::move(backend) : std::make_unique<SilentBackend>();
}

std::shared_ptr<Clip> LoadClip(std::string_view asset_path) {
  auto file = assets::FindAsset(asset_path, {".wav", ".ogg"});
  if (!file) return nullptr;
  const auto slash = asset_path.find_last_of('/');
  std::string name(slash == std::string_view::npos ? asset_path : asset_path.substr(slash + 1));
  return CurrentBackend().Load(*file, std::move(name));
}

float GlobalEffectsVolume() { return g_global_effects_volume; }
void SetGlobalEffectsVolume(float volume) { g_global_effects_volume = volume; }

void AudioSource::Play() {
  if (!clip) {
    playing_ = false;
    return;
  }
  CurrentBackend().PlayMusic(*clip, volume, loop);
  playing_ = true;
}

void AudioSource::Stop() {
  if (playing_) CurrentBackend().StopMusic();
  playing_ = false;
}

void AudioSource::SetVolume(float v) {
  volume = v;
  if (playing_) CurrentBackend().SetMusicVolume(v);
}

void SoundPlayer::Play() {
  if (clip) CurrentBackend().PlayEffect(*clip, volume * g_global_effects_volume);
}

}  // namespace engine::audio
