// The generated audio: the WAV encoding, the clips the game plays by name,
// their levels, lengths and the seamless loop of the music.
#include <gtest/gtest.h>

// Linked in only when tools/assetgen is part of the build.
#ifdef MARBLE_HAVE_ASSETGEN

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/assetgen/sounds.h"
#include "tools/assetgen/wav_writer.h"

namespace {

using namespace assetgen;

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::int16_t S16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

TEST(AssetgenWavTest, HeaderDescribesMono16BitPcmAndSamplesAreClamped) {
  const std::vector<std::uint8_t> wav = EncodeWav({0.f, 0.5f, -0.5f, 2.f, -2.f}, 44100);
  ASSERT_EQ(wav.size(), 44u + 10u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(U32(wav, 4), wav.size() - 8);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(U32(wav, 16), 16u);           // fmt chunk size
  EXPECT_EQ(wav[20] | (wav[21] << 8), 1);  // PCM
  EXPECT_EQ(wav[22] | (wav[23] << 8), 1);  // mono
  EXPECT_EQ(U32(wav, 24), 44100u);
  EXPECT_EQ(U32(wav, 28), 88200u);  // bytes per second
  EXPECT_EQ(wav[34] | (wav[35] << 8), 16);
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(U32(wav, 40), 10u);
  const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(S16(wav, 44 + 2 * static_cast<std::size_t>(i)), expected[i]) << i;
}

class AssetgenSoundsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { clips_ = new std::vector<SoundClip>(MakeAllSounds()); }
  static void TearDownTestSuite() {
    delete clips_;
    clips_ = nullptr;
  }
  static const SoundClip* Clip(const std::string& name) {
    for (const SoundClip& c : *clips_)
      if (c.name == name) return &c;
    return nullptr;
  }
  static std::vector<SoundClip>* clips_;
};
std::vector<SoundClip>* AssetgenSoundsTest::clips_ = nullptr;

TEST_F(AssetgenSoundsTest, EveryClipTheGamePlaysIsThereAtAUsefulLevelAndLength) {
  struct Case {
    const char* name;
    float min_seconds;
    float max_seconds;
    float min_peak;
    float max_peak;
  };
  // Peaks stay at or under -1 dBFS (0.891): room for the mixer and no clipping.
  const Case cases[] = {
      {"bgm_002", 90.f, 120.f, 0.5f, 0.891f},  {"bgm_menu", 90.f, 120.f, 0.3f, 0.891f},
      {"close", 0.2f, 1.f, 0.5f, 0.891f},      {"joystick", 0.1f, 0.6f, 0.5f, 0.891f},
      {"new", 0.6f, 2.f, 0.5f, 0.891f},        {"bt", 0.02f, 0.1f, 0.1f, 0.4f},  // plays on every pin: short and soft
      {"money", 0.8f, 2.5f, 0.5f, 0.891f},     {"click", 0.02f, 0.12f, 0.3f, 0.891f},
      {"insert", 0.3f, 1.2f, 0.5f, 0.891f},    {"tick", 0.02f, 0.08f, 0.2f, 0.6f},  // ten a second while spinning
      {"pull", 0.15f, 0.6f, 0.3f, 0.891f},     {"launch", 0.2f, 1.f, 0.5f, 0.891f},
      {"bigwin", 1.5f, 3.f, 0.5f, 0.891f},     {"miss", 0.3f, 1.f, 0.5f, 0.891f},
      {"tickets", 0.6f, 2.f, 0.5f, 0.891f},    {"doll", 0.5f, 1.5f, 0.5f, 0.891f},
      {"unlock", 0.5f, 1.5f, 0.5f, 0.891f},    {"freecoin", 0.3f, 1.2f, 0.5f, 0.891f},
      {"reward", 0.6f, 2.f, 0.5f, 0.891f},     {"open", 0.1f, 0.4f, 0.3f, 0.891f},
      {"shut", 0.1f, 0.4f, 0.3f, 0.891f},
  };
  ASSERT_EQ(clips_->size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SoundClip* clip = Clip(c.name);
    ASSERT_NE(clip, nullptr);
    const float seconds = static_cast<float>(clip->samples.size()) / kSampleRate;
    EXPECT_GE(seconds, c.min_seconds);
    EXPECT_LE(seconds, c.max_seconds);
    const float peak = Peak(clip->samples);
    EXPECT_GE(peak, c.min_peak);
    EXPECT_LE(peak, c.max_peak);  // headroom: never clips
    EXPECT_TRUE(std::all_of(clip->samples.begin(), clip->samples.end(), [](float s) { return std::isfinite(s); }));
    // No constant offset: it would eat headroom and thump when the clip starts.
    EXPECT_LT(std::abs(Mean(clip->samples)), 0.005f);
    if (!clip->loops) {
      // One-shots end in silence, or stopping them would click.
      EXPECT_LT(std::abs(clip->samples.back()), 0.01f);
    }
  }
}

TEST_F(AssetgenSoundsTest, MusicLoopsWithoutASeam) {
  const struct {
    const char* name;
    std::size_t samples;
  } pieces[] = {{"bgm_002", static_cast<std::size_t>(kThemeSteps) * kThemeStepSamples},
                {"bgm_menu", static_cast<std::size_t>(kMenuSteps) * kMenuStepSamples}};
  for (const auto& piece : pieces) {
    SCOPED_TRACE(piece.name);
    const SoundClip* bgm = Clip(piece.name);
    ASSERT_NE(bgm, nullptr);
    EXPECT_TRUE(bgm->loops);
    const Buffer& s = bgm->samples;
    ASSERT_EQ(s.size(), piece.samples);
    // The jump from the last sample back to the first must look like any
    // other step of the waveform, not like a cut.
    std::vector<float> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    const float typical_large = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(s.front() - s.back()), typical_large);
    // And the end is not faded to nothing (which would be a gap instead of a seam).
    float tail = 0.f;
    for (std::size_t i = s.size() - 2000; i < s.size(); ++i) tail = std::max(tail, std::abs(s[i]));
    EXPECT_GT(tail, 0.05f);
  }
}

TEST_F(AssetgenSoundsTest, TheMusicDoesNotRepeatItselfWithinTheLoop) {
  // A long loop made of one short loop pasted over and over would pass the
  // length check: the first 20 s must differ from every later stretch that
  // starts on a bar line.
  const SoundClip* bgm = Clip("bgm_002");
  ASSERT_NE(bgm, nullptr);
  const Buffer& s = bgm->samples;
  const std::size_t bar = 16 * static_cast<std::size_t>(kThemeStepSamples);
  const std::size_t window = 20 * kSampleRate;
  for (std::size_t start = bar; start + window <= s.size(); start += bar) {
    double diff = 0.0;
    for (std::size_t i = 0; i < window; ++i) diff += std::abs(s[i] - s[start + i]);
    EXPECT_GT(diff / window, 0.01) << "bar " << start / bar;
  }
}

TEST_F(AssetgenSoundsTest, SoundsAreTheSameOnEveryRun) {
  const std::vector<SoundClip> again = MakeAllSounds();
  ASSERT_EQ(again.size(), clips_->size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    SCOPED_TRACE(again[i].name);
    EXPECT_EQ(EncodeWav(again[i].samples, kSampleRate), EncodeWav((*clips_)[i].samples, kSampleRate));
  }
}

}  // namespace

#endif  // MARBLE_HAVE_ASSETGEN
