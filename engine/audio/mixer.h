#pragma once
// The software mix every sound goes through: one music voice (looping or
// not) and up to kMaxEffects one-shot voices, summed in float and passed
// through a peak limiter whose ceiling is -1 dBFS, so a crowd of effects
// over the music gets quieter for a moment instead of clipping. Samples are
// interleaved signed 16-bit frames of the output's channel count.
//
// Play/Stop calls come from the main thread, Mix from the audio thread; one
// lock guards the voices and is held only while a buffer is mixed.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine::audio {

// Decoded samples in the output's format; `owner` keeps them alive.
struct PcmView {
  std::shared_ptr<const void> owner;
  const std::int16_t* samples = nullptr;
  std::size_t count = 0;  // samples, all channels together
};

class Mixer {
 public:
  static constexpr int kMaxEffects = 24;
  // -1 dBFS: the loudest the mix ever gets.
  static constexpr float kCeiling = 0.891F;

  explicit Mixer(int channels) : channels_(channels < 1 ? 1 : channels) {}

  // A new effect; when kMaxEffects sound already the oldest makes way.
  void PlayEffect(PcmView pcm, float gain);
  // Replaces the music from its beginning.
  void PlayMusic(PcmView pcm, float gain, bool loop);
  void StopMusic();
  void SetMusicGain(float gain);
  bool MusicPlaying() const;
  int EffectsSounding() const;

  // Fills `frames` frames of `out`.
  void Mix(std::int16_t* out, std::size_t frames);
  // Frames mixed so far: the position in the output stream that a sound
  // started now will begin at.
  std::uint64_t FramesMixed() const { return frames_mixed_.load(std::memory_order_relaxed); }

 private:
  struct Voice {
    PcmView pcm;
    std::size_t position = 0;
    float gain = 1;
    bool loop = false;
  };
  // Adds the voice's next samples to `acc`; false once it has ended.
  static bool AddVoice(Voice& voice, float* acc, std::size_t count);

  int channels_;
  mutable std::mutex lock_;
  bool music_on_ = false;
  Voice music_;
  std::vector<Voice> effects_;
  std::vector<float> acc_;
  float limiter_gain_ = 1;
  std::atomic<std::uint64_t> frames_mixed_{0};
};

}  // namespace engine::audio
