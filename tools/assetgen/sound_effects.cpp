// Short effects. Metal is made of struck inharmonic partials (a coin or a
// steel pin rings at ratios that are not whole numbers), mechanics of
// noise clicks and falling-pitch thunks, the jingle of chip squares.
#include <cmath>
#include <future>
#include <initializer_list>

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

// Every one-shot ends the same way: no offset, then the level it is meant to have.
void Finish(Buffer& b, float peak) {
  RemoveDc(b, false);
  NormalizePeak(b, peak);
}

Tone Chip(float midi, float seconds, float volume, float duty = 0.25f) {
  Tone t;
  t.wave = Wave::kSquare;
  t.duty = duty;
  t.hz = MidiToHz(midi);
  t.seconds = seconds;
  t.decay = 0.05f;
  t.sustain = 0.6f;
  t.release = 0.05f;
  t.volume = volume;
  return t;
}

// A quick run of chip notes, `gap` seconds apart, from `at`.
void Run(Buffer& b, float at, std::initializer_list<int> notes, float gap, float length, float volume) {
  int i = 0;
  for (int n : notes) AddTone(b, Sec(at + gap * static_cast<float>(i++)), Chip(static_cast<float>(n), length, volume));
}

void Sparkles(Buffer& b, float from, int count, float spacing, std::uint32_t seed, float level) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    const float hz = rng.Range(2600.f, 4800.f);
    AddPing(b, Sec(from + spacing * static_cast<float>(i)), hz, level, 0.04f);
  }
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
  Finish(b, 0.85f);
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
  Finish(b, 0.8f);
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
  Finish(b, 0.8f);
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
  Finish(b, 0.32f);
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
  Finish(b, 0.8f);
  return b;
}

Buffer MakeClick() {
  // A light plastic tick: short enough to sit under anything.
  Buffer b(Sec(0.05f), 0.f);
  AddNoise(b, 0, 0.006f, 0.6f, 0.0015f, 9000.f, 1800.f, 201u);
  AddPing(b, 0, 1800.f, 0.35f, 0.006f);
  AddPing(b, 0, 3150.f, 0.2f, 0.004f);
  FadeEdges(b, 0.f, 0.01f);
  Finish(b, 0.6f);
  return b;
}

Buffer MakeRoundInsert() {
  // A handful of coins into the slot, then the machine waking with a chime.
  Buffer b(Sec(0.9f), 0.f);
  Clink(b, 0.f, 2300.f, 0.45f, 0.08f);
  Clink(b, 0.07f, 2500.f, 0.35f, 0.07f);
  Clink(b, 0.13f, 2200.f, 0.3f, 0.07f);
  AddDrop(b, Sec(0.2f), 220.f, 110.f, 0.03f, 0.4f, 0.05f);
  Run(b, 0.3f, {67, 72, 76, 79}, 0.06f, 0.09f, 0.16f);
  AddTone(b, Sec(0.54f), Chip(84.f, 0.22f, 0.12f, 0.5f));
  FadeEdges(b, 0.f, 0.05f);
  Finish(b, 0.8f);
  return b;
}

Buffer MakeRouletteTick() {
  // One lamp stepping on: a dry relay tick with a hint of pitch.
  Buffer b(Sec(0.04f), 0.f);
  AddNoise(b, 0, 0.004f, 0.5f, 0.001f, 7000.f, 2500.f, 301u);
  AddPing(b, 0, 2400.f, 0.3f, 0.005f);
  FadeEdges(b, 0.f, 0.008f);
  Finish(b, 0.45f);
  return b;
}

Buffer MakePlungerPull() {
  // The spring drawn back: a ratchet of clicks over a rising creak.
  Buffer b(Sec(0.36f), 0.f);
  for (int i = 0; i < 6; ++i) {
    const float t = 0.02f + 0.05f * static_cast<float>(i);
    AddNoise(b, Sec(t), 0.005f, 0.35f, 0.0015f, 8000.f, 1500.f, 310u + static_cast<std::uint32_t>(i));
    AddPing(b, Sec(t), 1500.f + 120.f * static_cast<float>(i), 0.1f, 0.005f);
  }
  Tone creak;
  creak.wave = Wave::kTriangle;
  creak.hz = 180.f;
  creak.seconds = 0.3f;
  creak.attack = 0.05f;
  creak.decay = 0.2f;
  creak.sustain = 0.4f;
  creak.release = 0.04f;
  creak.volume = 0.12f;
  creak.slide = -5.f;
  creak.slide_time = 0.2f;
  creak.vibrato_depth = 0.8f;
  creak.vibrato_hz = 30.f;
  creak.vibrato_delay = 0.f;
  AddTone(b, Sec(0.01f), creak);
  FadeEdges(b, 0.002f, 0.03f);
  Finish(b, 0.6f);
  return b;
}

Buffer MakeLaunch() {
  // The plunger let go: a thwack on the ball, the spring's twang, a whoosh up the lane.
  Buffer b(Sec(0.6f), 0.f);
  AddDrop(b, 0, 320.f, 120.f, 0.015f, 0.6f, 0.04f);
  AddNoise(b, 0, 0.015f, 0.5f, 0.004f, 6000.f, 400.f, 401u);
  Tone twang;
  twang.wave = Wave::kTriangle;
  twang.hz = 260.f;
  twang.seconds = 0.2f;
  twang.attack = 0.002f;
  twang.decay = 0.2f;
  twang.sustain = 0.f;
  twang.release = 0.1f;
  twang.volume = 0.18f;
  twang.vibrato_depth = 0.9f;
  twang.vibrato_hz = 24.f;
  twang.vibrato_delay = 0.f;
  AddTone(b, Sec(0.01f), twang);
  AddNoise(b, Sec(0.03f), 0.45f, 0.16f, 0.15f, 3000.f, 500.f, 402u);
  FadeEdges(b, 0.f, 0.08f);
  Finish(b, 0.8f);
  return b;
}

Buffer MakeFanfare() {
  // A big prize: a brassy chip fanfare (G C E G, held C major), a drum roll
  // under it, and a shower of coin sparkles.
  Buffer b(Sec(2.3f), 0.f);
  Run(b, 0.f, {67, 72, 76}, 0.1f, 0.08f, 0.2f);
  AddTone(b, Sec(0.3f), Chip(79.f, 0.25f, 0.22f));
  Run(b, 0.6f, {76, 79}, 0.12f, 0.1f, 0.2f);
  for (int n : {84, 88, 91}) {
    Tone t = Chip(static_cast<float>(n), 0.9f, 0.13f, n == 84 ? 0.5f : 0.25f);
    t.decay = 0.3f;
    t.sustain = 0.5f;
    t.release = 0.4f;
    t.vibrato_depth = 0.22f;
    t.vibrato_hz = 6.5f;
    t.vibrato_delay = 0.15f;
    AddTone(b, Sec(0.85f), t);
  }
  Tone bass;
  bass.wave = Wave::kTriangle;
  bass.hz = MidiToHz(36.f);
  bass.seconds = 0.9f;
  bass.decay = 0.4f;
  bass.sustain = 0.5f;
  bass.release = 0.35f;
  bass.volume = 0.4f;
  AddTone(b, Sec(0.85f), bass);
  for (int i = 0; i < 14; ++i)
    AddNoise(b, Sec(0.05f * static_cast<float>(i)), 0.05f, 0.08f + 0.01f * static_cast<float>(i), 0.02f, 8000.f, 800.f,
             500u + static_cast<std::uint32_t>(i));
  AddDrop(b, Sec(0.85f), 150.f, 45.f, 0.03f, 0.5f, 0.12f);
  AddNoise(b, Sec(0.85f), 0.6f, 0.2f, 0.2f, 9000.f, 2500.f, 520u);  // cymbal
  Rng rng(0xFA4Fu);
  for (int i = 0; i < 16; ++i) {
    const float t = 0.9f + 0.07f * static_cast<float>(i) + rng.Range(0.f, 0.02f);
    const float hz = rng.Range(2100.f, 2900.f);
    Clink(b, t, hz, 0.12f, 0.06f);
  }
  FadeEdges(b, 0.f, 0.1f);
  Finish(b, 0.85f);
  return b;
}

Buffer MakeMiss() {
  // The bet lost: two falling notes and a soft thud, sorry but not harsh.
  Buffer b(Sec(0.75f), 0.f);
  Tone t;
  t.wave = Wave::kSquare;
  t.duty = 0.5f;
  t.hz = MidiToHz(67.f);
  t.seconds = 0.16f;
  t.decay = 0.1f;
  t.sustain = 0.5f;
  t.release = 0.05f;
  t.volume = 0.16f;
  AddTone(b, 0, t);
  t.hz = MidiToHz(61.f);
  t.seconds = 0.34f;
  t.slide = 0.f;
  t.vibrato_depth = 0.5f;
  t.vibrato_hz = 7.f;
  t.vibrato_delay = 0.05f;
  AddTone(b, Sec(0.18f), t);
  AddDrop(b, Sec(0.18f), 140.f, 60.f, 0.04f, 0.35f, 0.08f);
  FadeEdges(b, 0.f, 0.06f);
  Finish(b, 0.7f);
  return b;
}

Buffer MakeTicketCount() {
  // Tickets counted out: a quick run of printer ticks, then a bell.
  Buffer b(Sec(1.3f), 0.f);
  for (int i = 0; i < 14; ++i) {
    const float t = 0.045f * static_cast<float>(i);
    AddNoise(b, Sec(t), 0.01f, 0.3f, 0.003f, 6000.f, 1200.f, 600u + static_cast<std::uint32_t>(i));
    AddPing(b, Sec(t), 1900.f + 40.f * static_cast<float>(i), 0.1f, 0.01f);
  }
  for (float hz : {1568.f, 2093.f}) AddPing(b, Sec(0.7f), hz, 0.35f, 0.18f);
  AddPing(b, Sec(0.7f), 4186.f, 0.12f, 0.1f);
  FadeEdges(b, 0.f, 0.08f);
  Finish(b, 0.8f);
  return b;
}

Buffer MakeDollBought() {
  // A new doll: a soft pop and a happy little tune going up.
  Buffer b(Sec(1.1f), 0.f);
  AddDrop(b, 0, 500.f, 900.f, 0.02f, 0.4f, 0.03f);
  Run(b, 0.06f, {76, 79, 83, 88}, 0.08f, 0.1f, 0.17f);
  AddTone(b, Sec(0.4f), Chip(91.f, 0.35f, 0.12f));
  Sparkles(b, 0.42f, 8, 0.06f, 0xD011u, 0.08f);
  FadeEdges(b, 0.f, 0.08f);
  Finish(b, 0.8f);
  return b;
}

Buffer MakeUnlock() {
  // A lock springing open, then a rising chord.
  Buffer b(Sec(1.2f), 0.f);
  AddNoise(b, 0, 0.01f, 0.6f, 0.003f, 8000.f, 1500.f, 700u);
  AddPing(b, 0, 1400.f, 0.3f, 0.02f);
  AddNoise(b, Sec(0.07f), 0.01f, 0.5f, 0.003f, 6000.f, 800.f, 701u);
  AddDrop(b, Sec(0.07f), 300.f, 160.f, 0.02f, 0.4f, 0.04f);
  for (int i = 0; i < 4; ++i) {
    const int notes[] = {72, 76, 79, 84};
    Tone t = Chip(static_cast<float>(notes[i]), 0.6f - 0.1f * static_cast<float>(i), 0.11f, 0.5f);
    t.decay = 0.2f;
    t.release = 0.25f;
    AddTone(b, Sec(0.2f + 0.1f * static_cast<float>(i)), t);
  }
  FadeEdges(b, 0.f, 0.1f);
  Finish(b, 0.8f);
  return b;
}

Buffer MakeFreeCoin() {
  // The free coin: one bright coin ring with a sparkle.
  Buffer b(Sec(0.8f), 0.f);
  Clink(b, 0.f, 2600.f, 0.5f, 0.15f);
  AddTone(b, Sec(0.05f), Chip(88.f, 0.12f, 0.12f));
  AddTone(b, Sec(0.14f), Chip(93.f, 0.2f, 0.1f));
  Sparkles(b, 0.2f, 5, 0.07f, 0xF1EEu, 0.07f);
  FadeEdges(b, 0.f, 0.06f);
  Finish(b, 0.8f);
  return b;
}

Buffer MakeReward() {
  // An advert's reward: a short jingle over a pour of coins.
  Buffer b(Sec(1.4f), 0.f);
  Run(b, 0.f, {72, 74, 76, 79, 84}, 0.07f, 0.07f, 0.16f);
  Rng rng(0x2E3Au);
  for (int i = 0; i < 12; ++i) {
    const float t = 0.35f + 0.06f * static_cast<float>(i) + rng.Range(0.f, 0.02f);
    const float hz = rng.Range(2100.f, 2900.f);
    Clink(b, t, hz, 0.3f * (1.f - 0.05f * static_cast<float>(i)), 0.07f);
  }
  FadeEdges(b, 0.f, 0.08f);
  Finish(b, 0.8f);
  return b;
}

namespace {

// A window's whoosh: filtered noise with a pitch sliding up (open) or down (close).
Buffer Whoosh(bool up, std::uint32_t seed) {
  Buffer b(Sec(0.22f), 0.f);
  AddNoise(b, 0, 0.2f, 0.25f, 0.08f, up ? 2500.f : 1800.f, 300.f, seed);
  Tone t;
  t.wave = Wave::kSine;
  t.hz = up ? 700.f : 420.f;
  t.seconds = 0.1f;
  t.attack = 0.01f;
  t.decay = 0.08f;
  t.sustain = 0.2f;
  t.release = 0.06f;
  t.volume = 0.3f;
  t.slide = up ? -7.f : 7.f;
  t.slide_time = 0.05f;
  AddTone(b, 0, t);
  FadeEdges(b, 0.01f, 0.04f);
  Finish(b, 0.5f);
  return b;
}

}  // namespace

Buffer MakeWindowOpen() { return Whoosh(true, 801u); }
Buffer MakeWindowClose() { return Whoosh(false, 802u); }

std::vector<SoundClip> MakeAllSounds() {
  // The two long pieces take most of the time: made alongside each other and the effects.
  auto main_theme = std::async(std::launch::async, MakeMainTheme);
  auto menu_theme = std::async(std::launch::async, MakeMenuTheme);
  std::vector<SoundClip> out;
  out.push_back({"bgm_002", Buffer{}, true});
  out.push_back({"close", MakeCoinInsert(), false});
  out.push_back({"joystick", MakeLeverClick(), false});
  out.push_back({"new", MakeWinJingle(), false});
  out.push_back({"bt", MakePinTick(), false});
  out.push_back({"money", MakeCoinCascade(), false});
  out.push_back({"bgm_menu", Buffer{}, true});
  out.push_back({"click", MakeClick(), false});
  out.push_back({"insert", MakeRoundInsert(), false});
  out.push_back({"tick", MakeRouletteTick(), false});
  out.push_back({"pull", MakePlungerPull(), false});
  out.push_back({"launch", MakeLaunch(), false});
  out.push_back({"bigwin", MakeFanfare(), false});
  out.push_back({"miss", MakeMiss(), false});
  out.push_back({"tickets", MakeTicketCount(), false});
  out.push_back({"doll", MakeDollBought(), false});
  out.push_back({"unlock", MakeUnlock(), false});
  out.push_back({"freecoin", MakeFreeCoin(), false});
  out.push_back({"reward", MakeReward(), false});
  out.push_back({"open", MakeWindowOpen(), false});
  out.push_back({"shut", MakeWindowClose(), false});
  out[0].samples = main_theme.get();
  for (SoundClip& clip : out)
    if (clip.name == "bgm_menu") clip.samples = menu_theme.get();
  return out;
}

}  // namespace assetgen
