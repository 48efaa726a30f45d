// The software mix: what goes in comes out unchanged while it fits, a crowd
// of loud voices is held under -1 dBFS without a clipped sample, music loops
// and effects end, and the oldest effect makes way for a new one.
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::audio::Mixer;
using engine::audio::PcmView;

// Stereo samples: `frames` frames of a square wave at `level` (0..1 of full scale).
PcmView Square(std::size_t frames, float level, std::size_t period = 40) {
  auto data = std::make_shared<std::vector<std::int16_t>>(frames * 2);
  for (std::size_t f = 0; f < frames; ++f) {
    const auto v = static_cast<std::int16_t>(std::lround(((f / (period / 2)) % 2 ? -1.0F : 1.0F) * level * 32767.0F));
    (*data)[2 * f] = v;
    (*data)[2 * f + 1] = v;
  }
  return {data, data->data(), data->size()};
}

std::vector<std::int16_t> MixFor(Mixer& mixer, std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2);
  // In device-sized buffers, as the audio thread asks for them.
  for (std::size_t done = 0; done < frames; done += 512) mixer.Mix(out.data() + done * 2, std::min<std::size_t>(512, frames - done));
  return out;
}

int PeakOf(const std::vector<std::int16_t>& s) {
  int peak = 0;
  for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

TEST(SoftwareMixerTest, AQuietVoicePassesUnchangedAtItsGain) {
  Mixer mixer(2);
  const PcmView tone = Square(2048, 0.25F);
  mixer.PlayEffect(tone, 0.5F);
  const auto out = MixFor(mixer, 4096);
  for (std::size_t i = 0; i < 2048 * 2; ++i) ASSERT_NEAR(out[i], tone.samples[i] * 0.5F, 1.0F) << i;
  // Then silence: the effect has ended and is gone.
  EXPECT_TRUE(std::all_of(out.begin() + 2048 * 2, out.end(), [](std::int16_t v) { return v == 0; }));
  EXPECT_EQ(mixer.EffectsSounding(), 0);
  EXPECT_EQ(mixer.FramesMixed(), 4096u);
}

TEST(SoftwareMixerTest, ACrowdOfLoudVoicesStaysUnderTheCeilingWithNoClippedSample) {
  Mixer mixer(2);
  mixer.PlayMusic(Square(3000, 0.9F, 64), 1.0F, true);
  for (int i = 0; i < 12; ++i) mixer.PlayEffect(Square(8000, 0.89F, 30 + 2 * static_cast<std::size_t>(i)), 1.0F);
  const auto out = MixFor(mixer, 20000);
  const int ceiling = static_cast<int>(std::lround(Mixer::kCeiling * 32767.0F));
  EXPECT_LE(PeakOf(out), ceiling);
  EXPECT_GT(PeakOf(out), ceiling * 9 / 10);  // held at the ceiling, not squashed to nothing
  // And once the crowd has gone the music comes back to its own level.
  const std::vector<std::int16_t> tail(out.end() - 2000, out.end());
  EXPECT_NEAR(PeakOf(tail), 0.9F * 32767.0F, 0.02F * 32767.0F);
}

TEST(SoftwareMixerTest, MusicLoopsAndRestartsWhenReplacedAndStops) {
  Mixer mixer(2);
  const PcmView loop = Square(100, 0.5F, 20);
  mixer.PlayMusic(loop, 1.0F, true);
  const auto out = MixFor(mixer, 1000);
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], loop.samples[i % loop.count]) << i;
  mixer.PlayMusic(Square(100, 0.5F, 20), 1.0F, false);
  MixFor(mixer, 150);
  EXPECT_FALSE(mixer.MusicPlaying());  // played once through, then over
  mixer.PlayMusic(loop, 1.0F, true);
  mixer.SetMusicGain(0);
  const auto silent = MixFor(mixer, 300);
  EXPECT_EQ(PeakOf(silent), 0);
  EXPECT_TRUE(mixer.MusicPlaying());
  mixer.StopMusic();
  EXPECT_FALSE(mixer.MusicPlaying());
}

TEST(SoftwareMixerTest, TheOldestEffectMakesWayAndEmptyOrOutOfRangeInputIsHarmless) {
  Mixer mixer(2);
  for (int i = 0; i < Mixer::kMaxEffects + 5; ++i) mixer.PlayEffect(Square(1000, 0.01F), 1.0F);
  EXPECT_EQ(mixer.EffectsSounding(), Mixer::kMaxEffects);
  mixer.PlayEffect({}, 1.0F);
  mixer.PlayEffect(Square(100, 0.5F), std::nanf(""));  // plays silent, never as noise
  mixer.PlayEffect(Square(100, 0.5F), 7.0F);           // clamped to full
  EXPECT_EQ(mixer.EffectsSounding(), Mixer::kMaxEffects);
  const auto out = MixFor(mixer, 2000);
  EXPECT_LE(PeakOf(out), static_cast<int>(std::lround(Mixer::kCeiling * 32767.0F)));
}

}  // namespace
