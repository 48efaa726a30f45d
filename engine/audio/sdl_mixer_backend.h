#pragma once
// Audio on SDL2_mixer: music on one reserved mixing channel (a decoded clip
// looped in place, so music and effects share one clip format), one-shot
// effects on the other channels; when every effect channel is busy the
// oldest effect stops for the new one. Volumes 0..1.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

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

  static constexpr int kChannels = 16;  // channel 0 is the music's

 private:
  SdlMixerBackend() = default;
  // What each channel plays, kept alive while it sounds.
  std::vector<std::shared_ptr<void>> playing_ = std::vector<std::shared_ptr<void>>(kChannels);
  int frequency_ = 0;
  int channels_ = 0;
  int sample_bytes_ = 0;
};

}  // namespace engine::audio
