// The main theme: a bouncy chip tune in C major. Melody on a quarter-duty
// square with a little echo, chord arpeggios on a thin square, an octave-
// jumping triangle bass and noise/sine drums. Written as note tables, one
// token per sixteenth: a note ("E5"), "." to hold the one before, "-" for
// silence.
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/sounds.h"

namespace assetgen {
namespace {

constexpr float kStepSeconds = static_cast<float>(kThemeStepSamples) / kSampleRate;

const char* const kMelody[16] = {
    "E5 . G5 . C6 . . . B5 . C6 . G5 . . .",    // C
    "A5 . . . G5 . E5 . C5 . E5 . A5 . . .",    // Am
    "F5 . A5 . C6 . A5 . G5 . F5 . E5 . F5 .",  // F
    "G5 . . . D5 . G5 . B5 . . . - - - -",      // G
    "E5 . G5 . C6 . . . D6 . C6 . G5 . . .",    // C
    "A5 . C6 . E6 . . . D6 . C6 . A5 . . .",    // Am
    "F5 . A5 . C6 . F6 . E6 . D6 . C6 . A5 .",  // F
    "B5 . . . G5 . A5 . B5 . D6 . . . - -",     // G
    "A5 . . C6 . . A5 . G5 . F5 . . . - -",     // F
    "G5 . . B5 . . G5 . D6 . . . B5 . . .",     // G
    "E5 . . G5 . . B5 . E6 . . . D6 . B5 .",    // Em
    "C6 . . . B5 . A5 . . . . . E5 . G5 .",     // Am
    "A5 . . C6 . . F6 . E6 . D6 . C6 . A5 .",   // F
    "B5 . . D6 . . G6 . F6 . E6 . D6 . B5 .",   // G
    "C6 . E6 . G6 . E6 . C6 . G5 . E5 . G5 .",  // C
    "G5 . . . F5 . E5 . D5 . B4 . C5 . D5 .",   // G, climbing back to the top
};

struct Chord {
  int root;  // bass root, MIDI
  int third;
  int fifth;
};

// C Am F G | C Am F G | F G Em Am | F G C G
const Chord kChords[16] = {
    {48, 4, 7}, {45, 3, 7}, {41, 4, 7}, {43, 4, 7}, {48, 4, 7}, {45, 3, 7}, {41, 4, 7}, {43, 4, 7},
    {41, 4, 7}, {43, 4, 7}, {40, 3, 7}, {45, 3, 7}, {41, 4, 7}, {43, 4, 7}, {48, 4, 7}, {43, 4, 7},
};

struct NoteEvent {
  int step;
  int length;  // sixteenths
  int midi;
};

std::vector<NoteEvent> ParseLine(const char* line, int first_step) {
  std::vector<NoteEvent> out;
  std::istringstream in(line);
  std::string tok;
  int step = first_step;
  while (in >> tok) {
    if (tok == ".") {
      if (!out.empty() && out.back().step + out.back().length == step) ++out.back().length;
    } else if (tok != "-") {
      out.push_back({step, 1, ParseNote(tok)});
    }
    ++step;
  }
  return out;
}

std::int64_t At(int step) { return static_cast<std::int64_t>(step) * kThemeStepSamples; }

void Lead(Buffer& bus) {
  for (int bar = 0; bar < 16; ++bar) {
    for (const NoteEvent& n : ParseLine(kMelody[bar], bar * 16)) {
      Tone t;
      t.wave = Wave::kSquare;
      t.duty = 0.25f;
      t.hz = MidiToHz(static_cast<float>(n.midi));
      t.seconds = kStepSeconds * static_cast<float>(n.length) - 0.02f;
      t.attack = 0.004f;
      t.decay = 0.12f;
      t.sustain = 0.55f;
      t.release = 0.06f;
      t.volume = 0.2f;
      t.vibrato_depth = n.length >= 4 ? 0.18f : 0.f;
      t.vibrato_hz = 6.f;
      t.vibrato_delay = 0.18f;
      AddTone(bus, At(n.step), t, true);
    }
  }
}

void Arpeggio(Buffer& bus) {
  // Sparkly chord tones in sixteenths; quiet in the first eight bars so the
  // second half lifts.
  for (int bar = 0; bar < 16; ++bar) {
    const Chord& c = kChords[bar];
    const int base = c.root + 24;
    const int tones[4] = {base, base + c.third, base + c.fifth, base + 12};
    const float level = bar < 8 ? 0.035f : 0.06f;
    for (int s = 0; s < 16; ++s) {
      Tone t;
      t.wave = Wave::kSquare;
      t.duty = 0.125f;
      t.hz = MidiToHz(static_cast<float>(tones[(s % 2 == 0) ? (s / 2) % 4 : (s / 2 + 2) % 4]));
      t.seconds = kStepSeconds * 0.6f;
      t.decay = 0.05f;
      t.sustain = 0.4f;
      t.release = 0.03f;
      t.volume = level;
      AddTone(bus, At(bar * 16 + s), t, true);
    }
  }
}

void Bass(Buffer& bus) {
  for (int bar = 0; bar < 16; ++bar) {
    const Chord& c = kChords[bar];
    // Root and octave bouncing in eighths, the fifth before the bar line.
    const int pattern[8] = {0, 12, 0, 12, 0, 12, c.fifth, 12};
    for (int e = 0; e < 8; ++e) {
      Tone t;
      t.wave = Wave::kTriangle;
      t.hz = MidiToHz(static_cast<float>(c.root + pattern[e]));
      t.seconds = kStepSeconds * 1.6f;
      t.attack = 0.003f;
      t.decay = 0.1f;
      t.sustain = 0.7f;
      t.release = 0.04f;
      t.volume = 0.34f;
      AddTone(bus, At(bar * 16 + e * 2), t, true);
    }
  }
}

void Kick(Buffer& bus, int step) {
  AddDrop(bus, At(step), 160.f, 48.f, 0.03f, 0.55f, 0.09f, true);
  AddNoise(bus, At(step), 0.01f, 0.15f, 0.003f, 4000.f, 0.f, 11u + static_cast<std::uint32_t>(step), true);
}

void Snare(Buffer& bus, int step, float level) {
  AddNoise(bus, At(step), 0.18f, 0.32f * level, 0.05f, 9000.f, 900.f, 77u + static_cast<std::uint32_t>(step), true);
  AddDrop(bus, At(step), 260.f, 180.f, 0.02f, 0.22f * level, 0.04f, true);
}

void Hat(Buffer& bus, int step, float level) {
  AddNoise(bus, At(step), 0.05f, 0.12f * level, 0.012f, 0.f, 6500.f, 991u + static_cast<std::uint32_t>(step), true);
}

void Drums(Buffer& bus) {
  for (int bar = 0; bar < 16; ++bar) {
    const int b = bar * 16;
    const bool busy = bar >= 8;
    Kick(bus, b + 0);
    Kick(bus, b + 8);
    if (busy) Kick(bus, b + 6);
    if (bar % 4 == 3) Kick(bus, b + 14);
    if (bar == 15) {
      // Fill into the top of the loop.
      Snare(bus, b + 4, 1.f);
      for (int s = 10; s < 16; ++s) Snare(bus, b + s, 0.45f + 0.1f * static_cast<float>(s - 10));
    } else {
      Snare(bus, b + 4, 1.f);
      Snare(bus, b + 12, 1.f);
    }
    for (int s = 0; s < 16; s += 2) Hat(bus, b + s, (s % 4 == 2) ? 1.f : 0.55f);
    if (busy)
      for (int s = 1; s < 16; s += 4) Hat(bus, b + s + 2, 0.35f);
  }
}

}  // namespace

Buffer MakeMainTheme() {
  const std::size_t length = static_cast<std::size_t>(kThemeSteps) * kThemeStepSamples;
  Buffer lead(length, 0.f);
  Lead(lead);
  LowPass(lead, 7000.f, true);
  LoopedEcho(lead, 3 * kThemeStepSamples, 0.3f, 0.28f);

  Buffer mix(length, 0.f);
  Arpeggio(mix);
  Bass(mix);
  Drums(mix);
  for (std::size_t i = 0; i < length; ++i) mix[i] += lead[i];
  // Takes the edge off the squares without dulling the hats.
  LowPass(mix, 12000.f, true);
  NormalizePeak(mix, 0.79f);
  return mix;
}

}  // namespace assetgen
