/*
 * Sums the sounding voices into a float buffer and turns it into limited 16-bit output. The play
 * and stop calls change the voices under the lock, and Mix takes the same lock to advance them and
 * drop those that have ended. The limiter then runs after the lock is released, because the sum
 * and the limiter gain are touched by Mix alone.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {
namespace {

// The limiter lets go over about 80 ms at 44.1 kHz: long enough not to
// pump on every drum hit, short enough that a loud moment passes quickly.
constexpr float kRelease = 1.0F / (0.08F * 44100.0F);

// Non-finite gains become 0, since std::clamp would let a NaN through into the sum.
float Clamp01(float v) { return std::clamp(std::isfinite(v) ? v : 0.0F, 0.0F, 1.0F); }

}  // namespace

void Mixer::PlayEffect(PcmView pcm, float gain) {
  if (pcm.samples == nullptr || pcm.count == 0) return;
  std::lock_guard guard(lock_);
  // Voices are appended as they start, so the front one is the oldest.
  if (effects_.size() >= static_cast<std::size_t>(kMaxEffects)) effects_.erase(effects_.begin());
  effects_.push_back({std::move(pcm), 0, Clamp01(gain), false});
}

void Mixer::PlayMusic(PcmView pcm, float gain, bool loop) {
  std::lock_guard guard(lock_);
  music_ = {std::move(pcm), 0, Clamp01(gain), loop};
  // An empty clip still replaces the old music but leaves the channel off. AddVoice relies on
  // this: a looping voice with no samples would never leave its loop.
  music_on_ = music_.pcm.samples != nullptr && music_.pcm.count > 0;
}

void Mixer::StopMusic() {
  std::lock_guard guard(lock_);
  music_on_ = false;
  music_ = {};
}

void Mixer::SetMusicGain(float gain) {
  std::lock_guard guard(lock_);
  music_.gain = Clamp01(gain);
}

bool Mixer::MusicPlaying() const {
  std::lock_guard guard(lock_);
  return music_on_;
}

int Mixer::EffectsSounding() const {
  std::lock_guard guard(lock_);
  return static_cast<int>(effects_.size());
}

bool Mixer::AddVoice(Voice& voice, float* acc, std::size_t count) {
  const std::size_t total = voice.pcm.count;
  std::size_t done = 0;
  constexpr float kScale = 1.0F / 32768.0F;
  while (done < count) {
    if (voice.position >= total) {
      if (!voice.loop) return false;
      voice.position = 0;
    }
    // Copies up to the end of the clip or of the buffer, whichever is nearer. A looping clip of
    // 1000 samples at position 900, asked for 256, gives 100, wraps to 0 and gives 156 more.
    const std::size_t run = std::min(count - done, total - voice.position);
    const std::int16_t* in = voice.pcm.samples + voice.position;
    const float g = voice.gain * kScale;
    for (std::size_t i = 0; i < run; ++i) acc[done + i] += static_cast<float>(in[i]) * g;
    voice.position += run;
    done += run;
  }
  return voice.loop || voice.position < total;
}

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
  const std::size_t count = frames * static_cast<std::size_t>(channels_);
  {
    std::lock_guard guard(lock_);
    acc_.assign(count, 0.0F);
    if (music_on_ && !AddVoice(music_, acc_.data(), count)) {
      music_on_ = false;
      music_ = {};
    }
    // The predicate does the mixing: an effect adds its samples here and is erased in the same
    // call once it has run out.
    std::erase_if(effects_, [&](Voice& v) { return !AddVoice(v, acc_.data(), count); });
  }
  // Peak limiter: the gain drops at once to keep a frame under the ceiling
  // and recovers slowly; the final clamp only guards against rounding.
  const auto ch = static_cast<std::size_t>(channels_);
  for (std::size_t f = 0; f < frames; ++f) {
    float* frame = acc_.data() + f * ch;
    float peak = 0;
    for (std::size_t c = 0; c < ch; ++c) peak = std::max(peak, std::fabs(frame[c]));
    limiter_gain_ = std::min(1.0F, limiter_gain_ + kRelease);
    // One gain serves all channels of a frame, which keeps their balance. A peak of 1.782 at full
    // gain drops it to 0.5 at once; climbing back to 1 then takes about 1764 quieter frames, or 40
    // ms at 44.1 kHz.
    if (peak * limiter_gain_ > kCeiling) limiter_gain_ = kCeiling / peak;
    for (std::size_t c = 0; c < ch; ++c) {
      const float v = std::clamp(frame[c] * limiter_gain_, -kCeiling, kCeiling);
      out[f * ch + c] = static_cast<std::int16_t>(std::lround(v * 32767.0F));
    }
  }
  frames_mixed_.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace engine::audio
