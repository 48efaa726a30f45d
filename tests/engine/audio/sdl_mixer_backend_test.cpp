// The mixer backend on SDL's dummy audio driver: a real device that plays
// into nothing, in real time.
#include "engine/audio/sdl_mixer_backend.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/platform/sdl_session.h"
#include "tests/support/test_support.h"

namespace {

using engine::audio::SdlMixerBackend;

// A mono 16-bit WAV of `seconds` of a quiet square wave.
void WriteWav(const std::filesystem::path& file, double seconds) {
  const std::uint32_t rate = 22050;
  const auto samples = static_cast<std::uint32_t>(rate * seconds);
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i / 50) % 2 ? 2000 : -2000));
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    sdl = engine::platform::SdlSession::Start(engine::platform::SdlSession::Mode::Offscreen, &error);
    ASSERT_TRUE(sdl) << error;
    ASSERT_TRUE(sdl->StartAudio(&error)) << error;
    mixer = SdlMixerBackend::Open(&error);
    ASSERT_TRUE(mixer) << error;
    WriteWav(dir.path() / "tone.wav", 0.5);
  }
  void TearDown() override {
    mixer.reset();
    sdl.reset();
  }
  testing_support::TempDir dir;
  std::unique_ptr<engine::platform::SdlSession> sdl;
  std::unique_ptr<SdlMixerBackend> mixer;
};

TEST_F(MixerTest, MusicLoopsOnItsChannelUntilStopped) {
  const auto clip = mixer->Load(dir.path() / "tone.wav", "tone");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->seconds, 0.5, 0.02);
  mixer->PlayMusic(*clip, 0.5F, /*loop=*/true);
  EXPECT_TRUE(mixer->MusicPlaying());
  mixer->SetMusicVolume(2.0F);  // clamped, not wrapped
  // More effects than channels: the oldest make way, the music goes on.
  for (int i = 0; i < SdlMixerBackend::kChannels + 5; ++i) mixer->PlayEffect(*clip, 1.0F);
  EXPECT_TRUE(mixer->MusicPlaying());
  mixer->StopMusic();
  EXPECT_FALSE(mixer->MusicPlaying());
}

TEST_F(MixerTest, ClipsThatCannotBeDecodedAreNullWithAWarning) {
  testing_support::LogCapture log;
  std::ofstream(dir.path() / "noise.wav") << "not a wave file";
  EXPECT_EQ(mixer->Load(dir.path() / "noise.wav", "noise"), nullptr);
  EXPECT_EQ(mixer->Load(dir.path() / "missing.wav", "missing"), nullptr);
  EXPECT_EQ(log.Count(engine::log::Severity::Warning, "cannot decode"), 2);
  // A clip without mixer data (loaded by another backend) plays as silence.
  engine::audio::Clip silent;
  mixer->PlayEffect(silent, 1.0F);
  mixer->PlayMusic(silent, 1.0F, true);
  EXPECT_FALSE(mixer->MusicPlaying());
}

}  // namespace
