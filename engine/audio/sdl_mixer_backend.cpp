/*
 * Uses SDL_mixer to open the device and decode files, and feeds the device from our own Mixer
 * through the music hook. Open must succeed before a clip can be loaded, since decoding and the
 * length calculation depend on the device's format. Play calls wrap a clip's decoded bytes in a
 * PcmView and hand it to the mixer, while SDL's audio thread pulls finished frames through
 * MixInto.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/time/time.h"

namespace engine::audio {
namespace {

// The view shares ownership of the chunk, so a sounding voice keeps its samples alive after the
// clip itself is dropped. The chunk's length is in bytes: 4096 bytes are 2048 samples.
PcmView ViewOf(const Clip& clip) {
  auto* chunk = static_cast<const Mix_Chunk*>(clip.data.get());
  if (chunk == nullptr) return {};  // a clip another backend loaded
  return {clip.data, reinterpret_cast<const std::int16_t*>(chunk->abuf), chunk->alen / sizeof(std::int16_t)};
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string* error) {
  Mix_Init(MIX_INIT_OGG);
  // Signed 16-bit samples exactly (our mixer writes them); rate and channels as the device likes.
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    // The error text is fetched before Mix_Quit, so that shutting down cannot disturb it.
    if (error) *error = fmt::format("cannot open the audio device: {}", Mix_GetError());
    Mix_Quit();
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique here.
  std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
  Uint16 format = 0;
  Mix_QuerySpec(&backend->frequency_, &format, &backend->channels_);
  backend->sample_bytes_ = SDL_AUDIO_BITSIZE(format) / 8;
  backend->mixer_ = std::make_unique<Mixer>(backend->channels_);
  Mix_AllocateChannels(0);  // SDL_mixer's own channels stay unused
  // Hooked up last: the audio thread may call MixInto from this moment on, and it needs both
  // channels_ and mixer_. The hook holds a raw pointer, so the backend must stay at this address
  // until the destructor unhooks it.
  Mix_HookMusic(&SdlMixerBackend::MixInto, backend.get());
  engine::log::Info(fmt::format("audio device: {} Hz, {} channels", backend->frequency_, backend->channels_));
  return backend;
}

void SdlMixerBackend::MixInto(void* self, unsigned char* stream, int bytes) {
  auto* backend = static_cast<SdlMixerBackend*>(self);
  // In stereo a frame is 4 bytes, so a buffer of 4096 bytes asks for 1024 frames.
  const auto frame_bytes = static_cast<std::size_t>(backend->channels_) * sizeof(std::int16_t);
  backend->mixer_->Mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / frame_bytes);
}

SdlMixerBackend::~SdlMixerBackend() {
  // Has to come first, while mixer_ still exists for a callback that is already running.
  Mix_HookMusic(nullptr, nullptr);  // waits for a mix in progress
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
  // At 44100 Hz, 2 channels and 2 bytes a sample, a second is 176400 bytes, so a chunk of 352800
  // bytes lasts 2 seconds.
  clip->seconds = bytes_per_second > 0 ? static_cast<double>(chunk->alen) / bytes_per_second : 0;
  clip->data = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
  return clip;
}

void SdlMixerBackend::PlayEffect(const Clip& clip, float volume) {
  PcmView pcm = ViewOf(clip);
  if (pcm.samples == nullptr) return;
  // Where it lands in the output, for anyone checking what was heard when.
  log::Info(fmt::format("sound {} at tick {}, audio frame {}", clip.name, Time::Frame(), mixer_->FramesMixed()));
  mixer_->PlayEffect(std::move(pcm), volume);
}

void SdlMixerBackend::PlayMusic(const Clip& clip, float volume, bool loop) {
  PcmView pcm = ViewOf(clip);
  if (pcm.samples == nullptr) {
    // A clip without samples still ends the music before it, as any replacement would.
    mixer_->StopMusic();
    return;
  }
  log::Info(fmt::format("music {} at tick {}, audio frame {}", clip.name, Time::Frame(), mixer_->FramesMixed()));
  mixer_->PlayMusic(std::move(pcm), volume, loop);
}

void SdlMixerBackend::StopMusic() { mixer_->StopMusic(); }

void SdlMixerBackend::SetMusicVolume(float volume) { mixer_->SetMusicGain(volume); }

bool SdlMixerBackend::MusicPlaying() const { return mixer_->MusicPlaying(); }

}  // namespace engine::audio
