/*
 * Synthesises sounds by adding oscillators, decaying sines and filtered noise into a float buffer,
 * then offers whole-buffer steps for level, offset, echo and filtering. The Add functions compute
 * one sample at a time, shape it with an envelope and let Slot decide where it lands: wrapped
 * round a loop, or dropped outside a one-shot. They add without clipping, so levels are set
 * afterwards with NormalizePeak. The buffer must already have its final length, as nothing here
 * resizes it.
 */
#include "tools/assetgen/synth.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/hash.h"

namespace assetgen {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Index into a buffer, wrapped round for loops; -1 when off the end of a one-shot.
std::int64_t Slot(const Buffer& b, std::int64_t i, bool wrap) {
  // Adding n before the second modulo brings negative indices into range: -1 in a buffer of 10
  // becomes 9. Wrapping needs a buffer that is not empty, or the modulo divides by zero.
  const auto n = static_cast<std::int64_t>(b.size());
  if (wrap) return ((i % n) + n) % n;
  return (i >= 0 && i < n) ? i : -1;
}

// Polynomial band-limited step, removes most aliasing from square edges.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Level rises linearly to 1, falls linearly to the sustain level and stays there. With the default
// Tone, 0.044 s is halfway through the decay: 1 - 0.4 * 0.5 = 0.8. An attack or decay of 0 skips
// its branch and so never divides by zero.
double Envelope(const Tone& t, double time) {
  auto held = [&](double x) {
    if (x < t.attack) return x / t.attack;
    if (x < t.attack + t.decay) return 1.0 - (1.0 - t.sustain) * (x - t.attack) / t.decay;
    return static_cast<double>(t.sustain);
  };
  if (time < t.seconds) return held(time);
  // Release starts from the level actually reached, so a key let go during the attack does not
  // jump. Halfway through the release a quarter of that level is left.
  const double level = held(t.seconds);
  const double r = (time - t.seconds) / std::max(t.release, 1e-4f);
  return r >= 1.0 ? 0.0 : level * (1.0 - r) * (1.0 - r);
}

}  // namespace

// exp2 rather than pow(2, x): some compilers turn the one into the other,
// and the two round differently, so writing it out keeps every build alike.
float MidiToHz(float midi) { return 440.f * std::exp2((midi - 69.f) / 12.f); }

int ParseNote(std::string_view text) {
  if (text.size() < 2) return -1;
  // Semitones above C, because octave numbers change at C and not at A.
  static const int kBase[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = text[0];
  if (letter < 'A' || letter > 'G') return -1;
  int semis = kBase[letter - 'A'];
  std::size_t i = 1;
  if (text[i] == '#') {
    ++semis;
    ++i;
  } else if (text[i] == 'b') {
    --semis;
    ++i;
  }
  // Exactly one octave digit must remain, so "C10" and "C#" both fail; the length test comes first
  // and guards the read. "F#4" gives (4 + 1) * 12 + 6 = 66.
  if (i + 1 != text.size() || text[i] < '0' || text[i] > '9') return -1;
  return (text[i] - '0' + 1) * 12 + semis;
}

void AddTone(Buffer& buffer, std::int64_t start, const Tone& t, bool wrap, std::uint32_t seed) {
  const auto total = static_cast<std::int64_t>((t.seconds + t.release) * kSampleRate) + 1;
  // Phase is accumulated rather than computed from time, so slides and vibrato bend the pitch
  // without jumps in the wave.
  double phase = 0.0;
  Rng noise(seed);
  float held_noise = 0.f;
  for (std::int64_t i = 0; i < total; ++i) {
    const std::int64_t slot = Slot(buffer, start + i, wrap);
    const double time = static_cast<double>(i) / kSampleRate;
    double semis = 0.0;
    // The offset shrinks exponentially: a slide of 12 semitones is down to about 4.4 after one
    // `slide_time`.
    if (t.slide != 0.f) semis += t.slide * std::exp(-time / t.slide_time);
    if (t.vibrato_depth > 0.f && time > t.vibrato_delay) {
      const double fade = std::min(1.0, (time - t.vibrato_delay) / 0.15);
      semis += fade * t.vibrato_depth * std::sin(kTwoPi * t.vibrato_hz * time);
    }
    const double hz = t.hz * std::exp2(semis / 12.0);
    const double dt = hz / kSampleRate;
    double v = 0.0;
    switch (t.wave) {
      case Wave::kSquare: {
        // One correction for the rising edge at phase 0, one for the falling edge at `duty`; the
        // shifted phase is 0 exactly where the falling edge lies.
        v = (phase < t.duty ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 1.0 - t.duty, 1.0), dt);
        break;
      }
      case Wave::kTriangle: v = 1.0 - 4.0 * std::abs(phase - 0.5); break;
      case Wave::kSine: v = std::sin(kTwoPi * phase); break;
      case Wave::kSaw: v = 2.0 * phase - 1.0 - PolyBlep(phase, dt); break;
      case Wave::kNoise: {
        // Sample-and-hold noise at the tone's rate: the chip noise channel.
        if (phase + dt >= 1.0 || i == 0) held_noise = noise.Range(-1.f, 1.f);
        v = held_noise;
        break;
      }
    }
    phase += dt;
    phase -= std::floor(phase);
    // The phase has advanced even when the slot is off the buffer, so a tone starting before
    // sample 0 enters at the right point of its cycle.
    if (slot >= 0) buffer[static_cast<std::size_t>(slot)] += static_cast<float>(v * Envelope(t, time) * t.volume);
  }
}

void AddPing(Buffer& buffer, std::int64_t start, float hz, float amplitude, float tau, bool wrap) {
  // After seven time constants the level is exp(-7), under a thousandth, so the cut is hardly
  // audible.
  const auto total = static_cast<std::int64_t>(tau * 7.f * kSampleRate);
  for (std::int64_t i = 0; i < total; ++i) {
    const std::int64_t slot = Slot(buffer, start + i, wrap);
    if (slot < 0) continue;
    const double time = static_cast<double>(i) / kSampleRate;
    // A 1 ms attack keeps the strike from clicking.
    const double env = std::min(1.0, time / 0.001) * std::exp(-time / tau);
    buffer[static_cast<std::size_t>(slot)] += static_cast<float>(amplitude * env * std::sin(kTwoPi * hz * time));
  }
}

void AddDrop(Buffer& buffer, std::int64_t start, float from_hz, float to_hz, float sweep_tau, float amplitude,
             float tau, bool wrap) {
  const auto total = static_cast<std::int64_t>(tau * 7.f * kSampleRate);
  double phase = 0.0;
  for (std::int64_t i = 0; i < total; ++i) {
    const double time = static_cast<double>(i) / kSampleRate;
    const double hz = to_hz + (from_hz - to_hz) * std::exp(-time / sweep_tau);
    // The phase moves on before the slot test, so samples outside the buffer still count towards
    // the sweep.
    phase += hz / kSampleRate;
    const std::int64_t slot = Slot(buffer, start + i, wrap);
    if (slot < 0) continue;
    const double env = std::min(1.0, time / 0.0015) * std::exp(-time / tau);
    buffer[static_cast<std::size_t>(slot)] += static_cast<float>(amplitude * env * std::sin(kTwoPi * phase));
  }
}

void AddNoise(Buffer& buffer, std::int64_t start, float seconds, float amplitude, float tau, float lowpass_hz,
              float highpass_hz, std::uint32_t seed, bool wrap) {
  Rng rng(seed);
  const auto total = static_cast<std::int64_t>(seconds * kSampleRate);
  // Coefficients of one-pole filters. An open low-pass gets 1, so `low` equals the raw noise; an
  // open high-pass gets 0, so `floor_track` stays 0 and nothing is subtracted.
  const double lp = lowpass_hz > 0.f ? 1.0 - std::exp(-kTwoPi * lowpass_hz / kSampleRate) : 1.0;
  const double hp = highpass_hz > 0.f ? 1.0 - std::exp(-kTwoPi * highpass_hz / kSampleRate) : 0.0;
  double low = 0.0;
  double floor_track = 0.0;
  for (std::int64_t i = 0; i < total; ++i) {
    const double time = static_cast<double>(i) / kSampleRate;
    low += lp * (rng.Range(-1.f, 1.f) - low);
    floor_track += hp * (low - floor_track);
    const double v = low - floor_track;
    const std::int64_t slot = Slot(buffer, start + i, wrap);
    if (slot < 0) continue;
    // `seconds` may end the burst long before `tau` has faded it, so the last 2 ms ramp down to
    // avoid a click.
    const double fade_out = std::min(1.0, (seconds - time) / 0.002);
    const double env = std::min(1.0, time / 0.0005) * std::exp(-time / tau) * fade_out;
    buffer[static_cast<std::size_t>(slot)] += static_cast<float>(amplitude * env * v);
  }
}

float Peak(const Buffer& buffer) {
  float peak = 0.f;
  for (float s : buffer) peak = std::max(peak, std::abs(s));
  return peak;
}

void NormalizePeak(Buffer& buffer, float peak) {
  const float current = Peak(buffer);
  // Silence has no peak to scale from, and dividing by it would fill the buffer with invalid
  // numbers.
  if (current <= 0.f) return;
  const float k = peak / current;
  for (float& s : buffer) s *= k;
}

void FadeEdges(Buffer& buffer, float fade_in_seconds, float fade_out_seconds) {
  const auto n = static_cast<std::int64_t>(buffer.size());
  // Fades are clamped to the buffer length. A fade of zero samples skips its loop, and with it the
  // division by zero.
  const auto fin = std::min<std::int64_t>(n, static_cast<std::int64_t>(fade_in_seconds * kSampleRate));
  const auto fout = std::min<std::int64_t>(n, static_cast<std::int64_t>(fade_out_seconds * kSampleRate));
  for (std::int64_t i = 0; i < fin; ++i) buffer[static_cast<std::size_t>(i)] *= static_cast<float>(i) / fin;
  for (std::int64_t i = 0; i < fout; ++i)
    buffer[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(i) / fout;
}

float Mean(const Buffer& buffer) {
  double sum = 0.0;
  for (float s : buffer) sum += s;
  return buffer.empty() ? 0.f : static_cast<float>(sum / static_cast<double>(buffer.size()));
}

void RemoveDc(Buffer& buffer, bool looped) {
  if (buffer.empty()) return;
  if (looped) {
    const float mean = Mean(buffer);
    for (float& s : buffer) s -= mean;
    return;
  }
  // `low` follows the slow drift below about 20 Hz, and subtracting it leaves the rest. This can
  // leave the end away from zero, hence the closing fade.
  const double a = 1.0 - std::exp(-kTwoPi * 20.0 / kSampleRate);
  double low = 0.0;
  for (float& s : buffer) {
    low += a * (s - low);
    s = static_cast<float>(s - low);
  }
  FadeEdges(buffer, 0.f, 0.01f);
}

void LoopedEcho(Buffer& buffer, std::int64_t delay, float feedback, float mix) {
  // Run the delay line round the loop until the echoes have died down, so
  // the echo of the last bar sounds over the first one.
  const auto n = static_cast<std::int64_t>(buffer.size());
  Buffer line(buffer.size(), 0.f);
  const int turns = 4;
  for (std::int64_t i = 0; i < n * turns; ++i) {
    const std::int64_t at = i % n;
    // Reads `delay` samples back round the loop: with n = 100 and a delay of 30, position 10 reads
    // 80. Each further turn feeds the line's own output back in, so `feedback` must stay below 1
    // in size for the echoes to settle.
    const std::int64_t from = ((at - delay) % n + n) % n;
    line[static_cast<std::size_t>(at)] = buffer[static_cast<std::size_t>(from)] + feedback * line[static_cast<std::size_t>(from)];
  }
  // `line` now holds the wet signal one delay late; add it.
  for (std::int64_t i = 0; i < n; ++i) buffer[static_cast<std::size_t>(i)] += mix * line[static_cast<std::size_t>(i)];
}

// Each output moves a fraction `a` towards the input; 1000 Hz gives about 0.13. A one-shot starts
// from zero, while a loop first runs through once unwritten so that its start joins its end.
void LowPass(Buffer& buffer, float hz, bool looped) {
  const double a = 1.0 - std::exp(-kTwoPi * hz / kSampleRate);
  double y = 0.0;
  if (looped)
    for (float s : buffer) y += a * (s - y);  // settle on the loop's own tail first
  for (float& s : buffer) {
    y += a * (s - y);
    s = static_cast<float>(y);
  }
}

}  // namespace assetgen
