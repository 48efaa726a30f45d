#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine::audio {
namespace {

constexpr int kMusicChannel = 0;
constexpr int kEffectGroup = 1;

int MixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0F, 1.0F) * MIX_MAX_VOLUME + 0.5F); }

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string* error) {
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = fmt::format("cannot open the audio device: {}", Mix_GetError());
    Mix_Quit();
    return nullptr;
  }
  std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
  Uint16 format = 0;
  Mix_QuerySpec(&backend->frequency_, &format, &backend->channels_);
  backend->sample_bytes_ = SDL_AUDIO_BITSIZE(format) / 8;
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(1);  // channel 0: never picked for an effect
  Mix_GroupChannels(1, kChannels - 1, kEffectGroup);
  return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
  Mix_HaltChannel(-1);
  playing_.clear();
  Mix_CloseAudio();
  Mix_Quit();
}

std::shared_ptr<Clip> SdlMixerBackend::Load(const std::filesystem::path& file, std::string name) {
  Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
  if (chunk == nullptr) {
    log::Warning(fmt::format("cannot decode the audio clip {}: {}", file.string(), Mix_GetError()));
    return nullptr;
  }
  auto clip = std::make_shared<Clip>();
  clip->name = std::move(name);
  clip->file = file;
  const int bytes_per_second = frequency_ * channels_ * sample_bytes_;
  clip->seconds = bytes_per_second > 0 ? static_cast<double>(chunk->alen) / bytes_per_second : 0;
  clip->data = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
  return clip;
}

void SdlMixerBackend::PlayEffect(const Clip& clip, float volume) {
  auto* chunk = static_cast<Mix_Chunk*>(clip.data.get());
  if (chunk == nullptr) return;  // a clip another backend loaded
  int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0) {
    const int oldest = Mix_GroupOldest(kEffectGroup);
    if (oldest < 0) return;
    Mix_HaltChannel(oldest);
    channel = Mix_PlayChannel(oldest, chunk, 0);
    if (channel < 0) return;
  }
  Mix_Volume(channel, MixVolume(volume));
  playing_[static_cast<std::size_t>(channel)] = clip.data;
}

void SdlMixerBackend::PlayMusic(const Clip& clip, float volume, bool loop) {
  auto* chunk = static_cast<Mix_Chunk*>(clip.data.get());
  Mix_HaltChannel(kMusicChannel);
  if (chunk == nullptr) return;
  Mix_Volume(kMusicChannel, MixVolume(volume));
  if (Mix_PlayChannel(kMusicChannel, chunk, loop ? -1 : 0) < 0) {
    log::Warning(fmt::format("cannot play the music {}: {}", clip.name, Mix_GetError()));
    return;
  }
  playing_[kMusicChannel] = clip.data;
}

void SdlMixerBackend::StopMusic() {
  Mix_HaltChannel(kMusicChannel);
  playing_[kMusicChannel].reset();
}

void SdlMixerBackend::SetMusicVolume(float volume) { Mix_Volume(kMusicChannel, MixVolume(volume)); }

bool SdlMixerBackend::MusicPlaying() const { return Mix_Playing(kMusicChannel) != 0; }

}  // namespace engine::audio
