#pragma once
// Audio on SDL2_mixer: SDL_mixer opens the device and decodes the clips into
// the device's format; the mixing itself is ours (mixer.h), hooked in as
// SDL_mixer's music stream, so music and effects pass one limiter and the
// mix never clips. When every effect voice is busy the oldest effect stops
// for the new one. Volumes 0..1.
#include <memory>
#include <string>
#include <cstdint>

#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"

namespace engine::audio {

class SdlMixerBackend final : public Backend {
 public:
  // Opens the audio device (SDL's audio subsystem must be initialised);
  // null with `error` set when there is no device.
  static std::unique_ptr<SdlMixerBackend> Open(std::string* error);
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;
  // Stops every sound and closes the device.
  ~SdlMixerBackend() override;

  std::shared_ptr<Clip> Load(const std::filesystem::path& file, std::string name) override;
  void PlayEffect(const Clip& clip, float volume) override;
  void PlayMusic(const Clip& clip, float volume, bool loop) override;
  void StopMusic() override;
  void SetMusicVolume(float volume) override;
  bool MusicPlaying() const override;

  static constexpr int kChannels = Mixer::kMaxEffects;  // effects at once

  // Frames written to the device so far (where a sound started now begins).
  std::uint64_t FramesMixed() const { return mixer_ ? mixer_->FramesMixed() : 0; }
  int frequency() const { return frequency_; }

 private:
  SdlMixerBackend() = default;
  static void MixInto(void* self, unsigned char* stream, int bytes);
  std::unique_ptr<Mixer> mixer_;
  int frequency_ = 0;
  int channels_ = 0;
  int sample_bytes_ = 0;
};

}  // namespace engine::audio
