/*
 * Sends effects and music to one replaceable backend and keeps the shared levels that scale them.
 * An effect takes the global effects volume once, as it starts, while started music is rescaled
 * whenever mute or the bus level changes. For that the code remembers the volume of the source
 * that last set it, because the backend receives just the finished product and could not undo an
 * old factor.
 */
#include "engine/audio/audio.h"

#include "engine/assets/assets.h"

namespace engine::audio {
namespace {

// The slot is built on first use, so audio calls made during static initialisation still find a
// backend.
std::unique_ptr<Backend>& BackendSlot() {
  static std::unique_ptr<Backend> backend = std::make_unique<SilentBackend>();
  return backend;
}

float g_global_effects_volume = 1.0F;
float g_music_bus = 1.0F;
bool g_muted = false;
// The playing music source's own volume, so a change of mute or level reaches it.
float g_music_volume = 0.0F;
// Set by Play and cleared by Stop; a clip that runs out by itself leaves it true.
bool g_music_on = false;

float MusicGain(float volume) { return g_muted ? 0.0F : volume * g_music_bus; }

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
  // Null brings back silence, so the slot stays filled and CurrentBackend can dereference it
  // unchecked.
  BackendSlot() = backend ? std::move(backend) : std::make_unique<SilentBackend>();
}

std::shared_ptr<Clip> LoadClip(std::string_view asset_path) {
  auto file = assets::FindAsset(asset_path, {".wav", ".ogg"});
  if (!file) return nullptr;
  const auto slash = asset_path.find_last_of('/');
  // "Audio/close" is named "close"; a path without a slash is its own name.
  std::string name(slash == std::string_view::npos ? asset_path : asset_path.substr(slash + 1));
  return CurrentBackend().Load(*file, std::move(name));
}

float GlobalEffectsVolume() { return g_muted ? 0.0F : g_global_effects_volume; }
void SetGlobalEffectsVolume(float volume) { g_global_effects_volume = volume; }

float MusicBusLevel() { return g_music_bus; }
void SetMusicBusLevel(float level) {
  // A level of 1.4 is stored as 1. At level 0.4 a source volume of 0.5 reaches the backend as 0.2.
  g_music_bus = level < 0 ? 0 : (level > 1 ? 1 : level);
  if (g_music_on) CurrentBackend().SetMusicVolume(MusicGain(g_music_volume));
}

bool Muted() { return g_muted; }
void SetMuted(bool muted) {
  g_muted = muted;
  if (g_music_on) CurrentBackend().SetMusicVolume(MusicGain(g_music_volume));
}

void AudioSource::Play() {
  if (!clip) {
    playing_ = false;
    return;
  }
  CurrentBackend().PlayMusic(*clip, MusicGain(volume), loop);
  playing_ = true;
  g_music_on = true;
  g_music_volume = volume;
}

void AudioSource::Stop() {
  if (playing_) {
    CurrentBackend().StopMusic();
    g_music_on = false;
  }
  playing_ = false;
}

void AudioSource::SetVolume(float v) {
  volume = v;
  if (!playing_) return;
  g_music_volume = v;
  CurrentBackend().SetMusicVolume(MusicGain(v));
}

void SoundPlayer::Play() {
  if (clip) CurrentBackend().PlayEffect(*clip, volume * GlobalEffectsVolume());
}

}  // namespace engine::audio
