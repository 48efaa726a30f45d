// Short effects. Metal is made of struck inharmonic partials (a coin or a
// steel pin rings at ratios that are not whole numbers), mechanics of
// noise clicks and falling-pitch thunks, the jingle of chip squares.
#include <cmath>

#include "tools/assetgen/geometry.h"
#include "tools/assetgen/hash.h"
#include "tools/assetgen/sounds.h"

namespace assetgen {
namespace {

std::int64_t Sec(float s) { return static_cast<std::int64_t>(s * kSampleRate); }

// One coin ringing: partials of a thin disc.
void Clink(Buffer& b, float at, float hz, float level, float ring) {
  const float ratios[] = {1.f, 1.59f, 2.14f, 2.65f, 3.56f};
  const float amps[] = {1.f, 0.62f, 0.45f, 0.3f, 0.18f};
  for (int i = 0; i < 5; ++i)
    AddPing(b, Sec(at), hz * ratios[i], level * amps[i], ring / (1.f + 0.6f * static_cast<float>(i)));
  AddNoise(b, Sec(at), 0.006f, level * 0.5f, 0.0015f, 0.f, 3000.f, static_cast<std::uint32_t>(hz));
}

}  // namespace

Buffer MakeCoinInsert() {
  Buffer b(Sec(0.5f), 0.f);
  Clink(b, 0.f, 2350.f, 0.5f, 0.09f);   // coin meets the slot's lip
  Clink(b, 0.085f, 2480.f, 0.3f, 0.06f);  // a small bounce
  // ...and drops into the coin box.
  AddDrop(b, Sec(0.15f), 210.f, 120.f, 0.03f, 0.45f, 0.05f);
  AddNoise(b, Sec(0.15f), 0.08f, 0.25f, 0.02f, 1800.f, 120.f, 5u);
  Clink(b, 0.16f, 1900.f, 0.12f, 0.12f);
  FadeEdges(b, 0.f, 0.03f);
  NormalizePeak(b, 0.85f);
  return b;
}

Buffer MakeLeverClick() {
  Buffer b(Sec(0.34f), 0.f);
  // Latch click, a quick ratchet, then the lever hits its stop.
  AddNoise(b, 0, 0.012f, 0.7f, 0.003f, 9000.f, 1500.f, 21u);
  AddPing(b, 0, 1250.f, 0.35f, 0.012f);
  for (int i = 0; i < 3; ++i) {
    const float t = 0.03f + 0.024f * static_cast<float>(i);
    AddNoise(b, Sec(t), 0.006f, 0.32f - 0.06f * static_cast<float>(i), 0.0015f, 8000.f, 2000.f,
             30u + static_cast<std::uint32_t>(i));
    AddPing(b, Sec(t), 2100.f + 150.f * static_cast<float>(i), 0.1f, 0.006f);
  }
  AddDrop(b, Sec(0.11f), 280.f, 140.f, 0.02f, 0.55f, 0.045f);
  AddNoise(b, Sec(0.11f), 0.02f, 0.45f, 0.006f, 5000.f, 300.f, 41u);
  // Faint spring twang after the stop.
  Tone spring;
  spring.wave = Wave::kTriangle;
  spring.hz = 330.f;
  spring.seconds = 0.12f;
  spring.attack = 0.002f;
  spring.decay = 0.12f;
  spring.sustain = 0.f;
  spring.release = 0.05f;
  spring.volume = 0.1f;
  spring.vibrato_depth = 0.6f;
  spring.vibrato_hz = 28.f;
  spring.vibrato_delay = 0.f;
  AddTone(b, Sec(0.115f), spring);
  FadeEdges(b, 0.f, 0.02f);
  NormalizePeak(b, 0.8f);
  return b;
}

Buffer MakeWinJingle() {
  Buffer b(Sec(1.3f), 0.f);
  // A fast run up the C major chord, then the chord itself, held and shimmering.
  const int run[] = {72, 76, 79, 84, 88, 91};
  for (int i = 0; i < 6; ++i) {
    Tone t;
    t.wave = Wave::kSquare;
    t.duty = 0.25f;
    t.hz = MidiToHz(static_cast<float>(run[i]));
    t.seconds = 0.055f;
    t.decay = 0.04f;
    t.sustain = 0.6f;
    t.release = 0.04f;
    t.volume = 0.22f;
    AddTone(b, Sec(0.06f * static_cast<float>(i)), t);
  }
  const float chord_at = 0.38f;
  const int chord[] = {84, 88, 91};
  for (int i = 0; i < 3; ++i) {
    Tone t;
    t.wave = Wave::kSquare;
    t.duty = i == 0 ? 0.5f : 0.25f;
    t.hz = MidiToHz(static_cast<float>(chord[i]));
    t.seconds = 0.52f;
    t.decay = 0.25f;
    t.sustain = 0.45f;
    t.release = 0.3f;
    t.volume = 0.13f;
    t.vibrato_depth = 0.2f;
    t.vibrato_hz = 7.f;
    t.vibrato_delay = 0.08f;
    AddTone(b, Sec(chord_at), t);
  }
  Tone bass;
  bass.wave = Wave::kTriangle;
  bass.hz = MidiToHz(48.f);
  bass.seconds = 0.5f;
  bass.decay = 0.3f;
  bass.sustain = 0.5f;
  bass.release = 0.25f;
  bass.volume = 0.35f;
  AddTone(b, Sec(chord_at), bass);
  // Twinkles over the chord.
  Rng rng(0x5EED);
  for (int i = 0; i < 9; ++i)
    AddPing(b, Sec(chord_at + 0.04f + 0.07f * static_cast<float>(i)), rng.Range(2600.f, 4600.f), 0.08f, 0.04f);
  FadeEdges(b, 0.f, 0.05f);
  NormalizePeak(b, 0.8f);
  return b;
}

Buffer MakePinTick() {
  // Plays on every pin touch, often many times a second: short, high and
  // quiet so it sits under the music.
  Buffer b(Sec(0.06f), 0.f);
  AddPing(b, 0, 3300.f, 0.5f, 0.006f);
  AddPing(b, 0, 5150.f, 0.28f, 0.004f);
  AddNoise(b, 0, 0.003f, 0.3f, 0.001f, 0.f, 4000.f, 3u);
  FadeEdges(b, 0.f, 0.01f);
  NormalizePeak(b, 0.32f);
  return b;
}

Buffer MakeCoinCascade() {
  Buffer b(Sec(1.7f), 0.f);
  Rng rng(0xC01Du);
  const int coins = 24;
  for (int i = 0; i < coins; ++i) {
    // Coins come thick in the middle of the pour and thin out at the end.
    const float u = static_cast<float>(i) / coins;
    const float t = 1.25f * (0.5f - 0.5f * std::cos(u * kPi * 0.9f)) + rng.Range(0.f, 0.02f);
    const float level = (0.35f + rng.Range(0.f, 0.35f)) * (1.f - 0.4f * u);
    const float hz = rng.Range(2100.f, 2900.f);  // one draw per statement: argument order is compiler's choice
    const float ring = rng.Range(0.05f, 0.1f);
    Clink(b, t, hz, level, ring);
  }
  // The pile settling.
  AddNoise(b, Sec(0.2f), 1.2f, 0.06f, 0.5f, 6000.f, 1500.f, 99u);
  FadeEdges(b, 0.f, 0.08f);
  NormalizePeak(b, 0.8f);
  return b;
}

std::vector<SoundClip> MakeAllSounds() {
  std::vector<SoundClip> out;
  out.push_back({"bgm_002", MakeMainTheme(), true});
  out.push_back({"close", MakeCoinInsert(), false});
  out.push_back({"joystick", MakeLeverClick(), false});
  out.push_back({"new", MakeWinJingle(), false});
  out.push_back({"bt", MakePinTick(), false});
  out.push_back({"money", MakeCoinCascade(), false});
  return out;
}

}  // namespace assetgen
