#pragma once
// A small chip-style synthesiser: band-limited squares, triangles, sines
// and noise with envelopes, struck metal partials and pitch drops, mixed
// into float buffers at 44.1 kHz. Everything is additive, so a piece is a
// list of calls, and with `wrap` a tone that runs past the end of a loop
// continues at its start: the loop has no seam.
#include <cstdint>
#include <string_view>
#include <vector>

namespace assetgen {

inline constexpr int kSampleRate = 44100;

using Buffer = std::vector<float>;

float MidiToHz(float midi);
// "C5", "F#4", "Bb3" (C4 = 60) to a MIDI note number; -1 when not a note.
int ParseNote(std::string_view text);

enum class Wave { kSquare, kTriangle, kSine, kSaw, kNoise };

struct Tone {
  Wave wave = Wave::kSquare;
  float hz = 440.f;
  float seconds = 0.25f;  // how long the key is held
  float attack = 0.004f;
  float decay = 0.08f;
  float sustain = 0.6f;  // level while held, after the decay
  float release = 0.05f;
  float volume = 0.5f;
  float duty = 0.5f;           // squares: high part of the cycle
  float vibrato_depth = 0.f;   // semitones
  float vibrato_hz = 5.5f;
  float vibrato_delay = 0.12f;  // seconds before the vibrato fades in
  float slide = 0.f;            // starts this many semitones off, gliding to the note
  float slide_time = 0.04f;
};

// Mixes `tone` into `buffer` from sample `start`.
void AddTone(Buffer& buffer, std::int64_t start, const Tone& tone, bool wrap = false, std::uint32_t seed = 1);
// A struck partial: a sine at `hz` dying away with time constant `tau` seconds.
void AddPing(Buffer& buffer, std::int64_t start, float hz, float amplitude, float tau, bool wrap = false);
// A sine sweeping from `from_hz` to `to_hz` (time constant `sweep_tau`) with
// an exponential fade `tau`: kick drums, thunks, coin drops.
void AddDrop(Buffer& buffer, std::int64_t start, float from_hz, float to_hz, float sweep_tau, float amplitude,
             float tau, bool wrap = false);
// Filtered white noise with an exponential fade; cut-offs of 0 leave that side open.
void AddNoise(Buffer& buffer, std::int64_t start, float seconds, float amplitude, float tau, float lowpass_hz,
              float highpass_hz, std::uint32_t seed, bool wrap = false);

float Peak(const Buffer& buffer);
// Scales so the largest sample is `peak` (0..1).
void NormalizePeak(Buffer& buffer, float peak);
// Short fades at both ends, so a one-shot effect never starts or stops with a click.
void FadeEdges(Buffer& buffer, float fade_in_seconds, float fade_out_seconds);
// Takes out any constant offset: the mean for a loop (the loop stays
// seamless), a 20 Hz high-pass then a short fade-out for a one-shot.
void RemoveDc(Buffer& buffer, bool looped);
// Mean sample value (a constant offset wastes headroom and thumps on start).
float Mean(const Buffer& buffer);
// Feedback echo that treats the buffer as one turn of an endless loop.
void LoopedEcho(Buffer& buffer, std::int64_t delay, float feedback, float mix);
// One-pole low-pass, also in steady state for a looping buffer when `looped`.
void LowPass(Buffer& buffer, float hz, bool looped);

}  // namespace assetgen
