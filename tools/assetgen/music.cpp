// The music: note tables, one token per sixteenth: a note ("E5"), "." to
// hold the one before, "-" for silence. Two pieces share the machinery:
//
// - the main theme, a bouncy chip tune in C major at 140 bpm: melody on a
//   quarter-duty square with a little echo, chord arpeggios on a thin
//   square, an octave-jumping triangle bass and noise/sine drums, in four
//   sections (A, B, a half-time bridge, A again with the band at full tilt);
// - the menu piece, calmer, in F major at 90 bpm: a soft triangle melody,
//   held chord pads, a slow bass and a light shaker.
//
// Both are made on a ring: every note, drum and echo that runs past the end
// of the last bar sounds over the first, so the loop has no seam.
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/sounds.h"

namespace assetgen {
namespace {

// Turns text tables of notes into two finished, loopable sample buffers. ThemeBars and MenuBars
// build a list of bars, each with its melody text, chord, arpeggio level and drum style. A Band
// reads that list and adds one instrument at a time into a buffer, and ParseLine turns the melody
// text into timed notes on the way. MakeMainTheme and MakeMenuTheme choose the instruments, keep
// the lead apart until its echo is added, then sum, filter and level the mix. Positions are
// counted in sixteenths from the start of the piece, sixteen to a bar.
struct Chord {
  int root;  // bass root, MIDI
  // Semitones above the root, as is the fifth: kC gives MIDI 48, 52 and 55.
  int third;
  int fifth;
};

constexpr Chord kC{48, 4, 7}, kAm{45, 3, 7}, kF{41, 4, 7}, kG{43, 4, 7}, kEm{40, 3, 7}, kDm{38, 3, 7},
    kBb{46, 4, 7};

// The style steers more than the drums: kHalf also makes Bass drop every second eighth.
enum class Drums { kLight, kBusy, kHalf, kShaker };

// A bar starts at its index times 16 whatever its text holds, so the melody needs 16 tokens; extra
// ones would sound over the next bar.
struct Bar {
  const char* melody;
  Chord chord;
  float arp;  // level of the arpeggio (0: none)
  Drums drums;
  // Replaces the bar's last regular snare with a roll over steps 10 to 15; kShaker bars ignore it.
  bool fill = false;  // a snare fill into the next bar
};

// The step counts from the start of the piece, not of the bar.
struct NoteEvent {
  int step;
  int length;  // sixteenths
  int midi;
};

// Splits one bar's text at white space, each token taking one step. Every call starts with an
// empty list, so a note cannot be held over a bar line: a "." opening a bar is silent.
std::vector<NoteEvent> ParseLine(const char* line, int first_step) {
  std::vector<NoteEvent> out;
  std::istringstream in(line);
  std::string tok;
  int step = first_step;
  while (in >> tok) {
    if (tok == ".") {
      // Lengthens the last note only if it ends exactly here, so a "." after a rest stays silent.
      // With first_step 16, "G5 . - ." gives G5 at step 16 with length 2; the last dot is at step
      // 19, not 18, and is ignored.
      if (!out.empty() && out.back().step + out.back().length == step) ++out.back().length;
    } else if (tok != "-") {
      out.push_back({step, 1, ParseNote(tok)});
    }
    // Rests and holds advance the clock too, which keeps later notes in their place.
    ++step;
  }
  return out;
}

// The main theme's bars, section by section.
std::vector<Bar> ThemeBars() {
  // Sections of 16, 16, 8 and 16 bars make 56 bars, or 896 steps. Each is a multiple of four bars,
  // which keeps the extra kick Drum places by bar number on the last bar of each phrase.
  std::vector<Bar> bars;
  // A: the tune, the band holding back in its first half.
  const char* const a[16] = {
      "E5 . G5 . C6 . . . B5 . C6 . G5 . . .",    "A5 . . . G5 . E5 . C5 . E5 . A5 . . .",
      "F5 . A5 . C6 . A5 . G5 . F5 . E5 . F5 .",  "G5 . . . D5 . G5 . B5 . . . - - - -",
      "E5 . G5 . C6 . . . D6 . C6 . G5 . . .",    "A5 . C6 . E6 . . . D6 . C6 . A5 . . .",
      "F5 . A5 . C6 . F6 . E6 . D6 . C6 . A5 .",  "B5 . . . G5 . A5 . B5 . D6 . . . - -",
      "A5 . . C6 . . A5 . G5 . F5 . . . - -",     "G5 . . B5 . . G5 . D6 . . . B5 . . .",
      "E5 . . G5 . . B5 . E6 . . . D6 . B5 .",    "C6 . . . B5 . A5 . . . . . E5 . G5 .",
      "A5 . . C6 . . F6 . E6 . D6 . C6 . A5 .",   "B5 . . D6 . . G6 . F6 . E6 . D6 . B5 .",
      "C6 . E6 . G6 . E6 . C6 . G5 . E5 . G5 .",  "G5 . . . F5 . E5 . D5 . B4 . C5 . D5 .",
  };
  // Matched to the melody by index, so both arrays must keep the same length and order.
  const Chord a_chords[16] = {kC, kAm, kF, kG, kC, kAm, kF, kG, kF, kG, kEm, kAm, kF, kG, kC, kG};
  for (int i = 0; i < 16; ++i) bars.push_back({a[i], a_chords[i], i < 8 ? 0.035f : 0.06f, i < 8 ? Drums::kLight : Drums::kBusy});
  // B: a second tune on the minor side.
  const char* const b[16] = {
      "A5 . . . C6 . . . E6 . D6 . C6 . . .",    "A5 . . . F5 . . . A5 . C6 . . . . .",
      "G5 . . . E5 . G5 . C6 . . . E6 . . .",    "D6 . . . B5 . . . G5 . . . - - - -",
      "A5 . C6 . E6 . . . A6 . G6 . E6 . . .",   "F6 . E6 . C6 . . . A5 . C6 . F6 . . .",
      "G6 . . . D6 . . . B5 . . . D6 . . .",     "G5 . A5 . B5 . D6 . . . . . - - - -",
      "C6 . A5 . F5 . A5 . C6 . . . F6 . . .",   "D6 . B5 . G5 . B5 . D6 . . . G6 . . .",
      "E6 . C6 . A5 . C6 . E6 . . . A6 . . .",   "G6 . . . E6 . . . B5 . . . - - - -",
      "A5 . C6 . F6 . . . E6 . C6 . A5 . . .",   "B5 . D6 . G6 . . . F6 . D6 . B5 . . .",
      "C6 . . . . . . . E6 . . . G6 . . .",      "C6 . . . - - - - G5 . . . E5 . D5 .",
  };
  const Chord b_chords[16] = {kAm, kF, kC, kG, kAm, kF, kG, kG, kF, kG, kAm, kEm, kF, kG, kC, kC};
  for (int i = 0; i < 16; ++i) bars.push_back({b[i], b_chords[i], 0.05f, Drums::kBusy, i == 15});
  // The bridge: half time, long notes, room to breathe.
  const char* const c[8] = {
      "D5 . . . . . . . F5 . . . A5 . . .",      "B4 . . . . . . . D5 . . . G5 . . .",
      "E5 . . . . . . . G5 . . . B5 . . .",      "A5 . . . . . . . C6 . . . E6 . . .",
      "F5 . . . A5 . . . D6 . . . F6 . . .",     "D6 . . . B5 . . . G5 . . . B5 . . .",
      "C6 . . . E6 . . . G6 . . . E6 . . .",     "D6 . B5 . G5 . D5 . G5 . A5 . B5 . D6 .",
  };
  const Chord c_chords[8] = {kDm, kG, kEm, kAm, kDm, kG, kC, kG};
  // The first four bars have level 0, so Arpeggio skips them; the last bar's fill leads back into
  // A.
  for (int i = 0; i < 8; ++i) bars.push_back({c[i], c_chords[i], i < 4 ? 0.f : 0.03f, Drums::kHalf, i == 7});
  // A again, everyone playing; its last bar climbs back to the top.
  for (int i = 0; i < 16; ++i) bars.push_back({a[i], a_chords[i], 0.065f, Drums::kBusy, i == 15});
  return bars;
}

// The menu piece's bars.
std::vector<Bar> MenuBars() {
  // 16, 16 and 4 bars make 36 bars, or 576 steps.
  std::vector<Bar> bars;
  const char* const a[16] = {
      "A4 . . . C5 . . . F5 . . . . . . .",      "F5 . . . E5 . . . D5 . . . . . . .",
      "D5 . . . F5 . . . Bb5 . . . A5 . . .",    "G5 . . . . . . . E5 . . . . . . .",
      "A4 . . . C5 . . . F5 . . . A5 . . .",     "G5 . . . E5 . . . C5 . . . . . . .",
      "D5 . . . F5 . . . G5 . . . Bb5 . . .",    "A5 . . . G5 . . . . . . . - - - -",
      "F5 . . . A5 . . . D6 . . . . . . .",      "D6 . . . C6 . . . Bb5 . . . . . . .",
      "A5 . . . . . . . C6 . . . F5 . . .",      "G5 . . . . . . . . . . . - - - -",
      "Bb5 . . . A5 . . . G5 . . . F5 . . .",    "G5 . . . A5 . . . Bb5 . . . C6 . . .",
      "A5 . . . . . . . G5 . . . . . . .",       "F5 . . . . . . . . . . . - - - -",
  };
  const Chord dm{38, 3, 7};
  const Chord a_chords[16] = {kF, dm, kBb, {48, 4, 7}, kF, {45, 3, 7}, kBb, {48, 4, 7},
                              dm, kBb,   kF, {48, 4, 7}, kBb, {48, 4, 7}, kF, kF};
  for (int i = 0; i < 16; ++i) bars.push_back({a[i], a_chords[i], 0.f, Drums::kShaker});
  const char* const b[16] = {
      "C6 . . . . . . . A5 . . . F5 . . .",      "Bb5 . . . . . . . G5 . . . D5 . . .",
      "A5 . . . . . . . F5 . . . C5 . . .",      "E5 . . . G5 . . . C6 . . . . . . .",
      "D6 . . . . . . . C6 . . . A5 . . .",      "Bb5 . . . A5 . . . G5 . . . . . . .",
      "A5 . . . F5 . . . G5 . . . E5 . . .",     "F5 . . . . . . . . . . . - - - -",
      "A4 . . . . . . . C5 . . . . . . .",       "D5 . . . . . . . F5 . . . . . . .",
      "E5 . . . . . . . G5 . . . . . . .",       "F5 . . . . . . . A5 . . . . . . .",
      "Bb5 . . . . . . . A5 . . . G5 . . .",     "A5 . . . . . . . F5 . . . . . . .",
      "G5 . . . . . . . E5 . . . . . . .",       "F5 . . . . . . . C5 . . . . . . .",
  };
  const Chord b_chords[16] = {kF, kBb, kF, {48, 4, 7}, dm, kBb, kF, kF,
                              kF, dm,  {48, 4, 7}, kF, kBb, kF, {48, 4, 7}, kF};
  // The level of 0.02 brings in a faint arpeggio and also raises the pad, since Pad reads the same
  // field.
  for (int i = 0; i < 16; ++i) bars.push_back({b[i], b_chords[i], 0.02f, Drums::kShaker});
  // A short turn back to the top.
  const char* const c[4] = {"A4 . . . . . . . C5 . . . . . . .", "Bb4 . . . . . . . D5 . . . . . . .",
                            "C5 . . . . . . . E5 . . . G5 . . .", "- - - - - - - - E5 . . . G5 . . ."};
  const Chord c_chords[4] = {kF, kBb, {48, 4, 7}, {48, 4, 7}};
  for (int i = 0; i < 4; ++i) bars.push_back({c[i], c_chords[i], 0.f, Drums::kShaker});
  return bars;
}

// Plays a list of bars into buffers. Each instrument method adds to what the buffer already holds,
// so several can share one; the buffer should be Length() samples long for the end of the last bar
// to meet the start of the first.
class Band {
 public:
  // Keeps a reference to the bars, so the vector must outlive the Band.
  Band(const std::vector<Bar>& bars, int step_samples)
      : bars_(bars), step_(step_samples), step_seconds_(static_cast<float>(step_samples) / kSampleRate) {}

  std::size_t Length() const { return bars_.size() * 16 * static_cast<std::size_t>(step_); }
  // Widened before multiplying, so the sample position is not computed in int.
  std::int64_t At(int step) const { return static_cast<std::int64_t>(step) * step_; }

  void ChipLead(Buffer& bus) const {
    for (std::size_t bar = 0; bar < bars_.size(); ++bar) {
      for (const NoteEvent& n : ParseLine(bars_[bar].melody, static_cast<int>(bar) * 16)) {
        Tone t;
        t.wave = Wave::kSquare;
        t.duty = 0.25f;
        t.hz = MidiToHz(static_cast<float>(n.midi));
        // Stops 0.02 s short of the written length, so that repeated notes are heard as separate
        // strikes.
        t.seconds = step_seconds_ * static_cast<float>(n.length) - 0.02f;
        t.attack = 0.004f;
        t.decay = 0.12f;
        t.sustain = 0.55f;
        t.release = 0.06f;
        t.volume = 0.2f;
        // Only notes of a quarter or longer waver; shorter ones stay straight.
        t.vibrato_depth = n.length >= 4 ? 0.18f : 0.f;
        t.vibrato_hz = 6.f;
        t.vibrato_delay = 0.18f;
        AddTone(bus, At(n.step), t, true);
      }
    }
  }

  void SoftLead(Buffer& bus) const {
    for (std::size_t bar = 0; bar < bars_.size(); ++bar) {
      for (const NoteEvent& n : ParseLine(bars_[bar].melody, static_cast<int>(bar) * 16)) {
        Tone t;
        t.wave = Wave::kTriangle;
        t.hz = MidiToHz(static_cast<float>(n.midi));
        t.seconds = step_seconds_ * static_cast<float>(n.length) - 0.03f;
        t.attack = 0.03f;
        t.decay = 0.3f;
        t.sustain = 0.6f;
        t.release = 0.35f;
        t.volume = 0.3f;
        t.vibrato_depth = 0.12f;
        t.vibrato_hz = 4.5f;
        t.vibrato_delay = 0.3f;
        AddTone(bus, At(n.step), t, true);
      }
    }
  }

  // Sparkly chord tones in sixteenths.
  void Arpeggio(Buffer& bus) const {
    for (std::size_t bar = 0; bar < bars_.size(); ++bar) {
      const Bar& b = bars_[bar];
      // A level of 0 means the bar has no arpeggio at all.
      if (b.arp <= 0.f) continue;
      // Two octaves above the bass root, clear of the bass line.
      const int base = b.chord.root + 24;
      const int tones[4] = {base, base + b.chord.third, base + b.chord.fifth, base + 12};
      for (int s = 0; s < 16; ++s) {
        Tone t;
        t.wave = Wave::kSquare;
        t.duty = 0.125f;
        // Even steps climb through the four tones while odd steps run the same climb two tones
        // ahead. The indices go 0, 2, 1, 3, 2, 0, 3, 1 and repeat after eight steps; over kC that
        // is MIDI 72, 79, 76, 84, 79, 72, 84, 76.
        t.hz = MidiToHz(static_cast<float>(tones[(s % 2 == 0) ? (s / 2) % 4 : (s / 2 + 2) % 4]));
        t.seconds = step_seconds_ * 0.6f;
        t.decay = 0.05f;
        t.sustain = 0.4f;
        t.release = 0.03f;
        t.volume = b.arp;
        AddTone(bus, At(static_cast<int>(bar) * 16 + s), t, true);
      }
    }
  }

  // Held chord tones, one bar each, on soft triangles.
  void Pad(Buffer& bus) const {
    for (std::size_t bar = 0; bar < bars_.size(); ++bar) {
      const Chord& c = bars_[bar].chord;
      // The triad one octave above the bass root: 60, 64 and 67 for kC.
      for (int offset : {12, 12 + c.third, 12 + c.fifth}) {
        Tone t;
        t.wave = Wave::kTriangle;
        t.hz = MidiToHz(static_cast<float>(c.root + offset));
        t.seconds = step_seconds_ * 15.f;
        t.attack = 0.4f;
        t.decay = 0.6f;
        t.sustain = 0.7f;
        t.release = 0.5f;
        // Tied to the arpeggio level: 0.07 at level 0, and 0.07 + 0.05 = 0.12 at 0.02. Raising a
        // bar's arpeggio therefore makes its pad louder as well.
        t.volume = 0.07f + 0.05f * bars_[bar].arp / 0.02f;
        AddTone(bus, At(static_cast<int>(bar) * 16), t, true);
      }
    }
  }

  // Root and octave bouncing in eighths, the fifth before the bar line;
  // half notes for the calm piece.
  void Bass(Buffer& bus, bool calm) const {
    for (std::size_t bar = 0; bar < bars_.size(); ++bar) {
      const Chord& c = bars_[bar].chord;
      if (calm) {
        // The root on step 0 and the fifth on step 8, each held for seven of its eight steps.
        for (int h = 0; h < 2; ++h) {
          Tone t;
          t.wave = Wave::kTriangle;
          t.hz = MidiToHz(static_cast<float>(c.root + (h == 0 ? 0 : c.fifth)));
          t.seconds = step_seconds_ * 7.f;
          t.attack = 0.02f;
          t.decay = 0.4f;
          t.sustain = 0.5f;
          t.release = 0.2f;
          t.volume = 0.3f;
          AddTone(bus, At(static_cast<int>(bar) * 16 + h * 8), t, true);
        }
        continue;
      }
      // Semitones above the root, one per eighth; kC gives 48, 60, 48, 60, 48, 60, 55, 60.
      const int pattern[8] = {0, 12, 0, 12, 0, 12, c.fifth, 12};
      const bool half = bars_[bar].drums == Drums::kHalf;
      for (int e = 0; e < 8; ++e) {
        // Keeping only the even eighths leaves quarter notes on steps 0, 4, 8 and 12. The octave
        // jumps all sit on odd eighths, so they vanish and the line is root, root, root, fifth.
        if (half && e % 2 == 1) continue;
        Tone t;
        t.wave = Wave::kTriangle;
        t.hz = MidiToHz(static_cast<float>(c.root + pattern[e]));
        // Both cases fill 80 percent of their slot: 3.2 of 4 steps, or 1.6 of 2.
        t.seconds = step_seconds_ * (half ? 3.2f : 1.6f);
        t.attack = 0.003f;
        t.decay = 0.1f;
        t.sustain = 0.7f;
        t.release = 0.04f;
        t.volume = 0.34f;
        AddTone(bus, At(static_cast<int>(bar) * 16 + e * 2), t, true);
      }
    }
  }

  // A falling tone gives the body and a very short noise burst the click. Adding the step to the
  // noise number varies it from hit to hit while keeping it the same on every run.
  void Kick(Buffer& bus, int step, float level) const {
    AddDrop(bus, At(step), 160.f, 48.f, 0.03f, 0.55f * level, 0.09f, true);
    AddNoise(bus, At(step), 0.01f, 0.15f * level, 0.003f, 4000.f, 0.f, 11u + static_cast<std::uint32_t>(step), true);
  }
  void Snare(Buffer& bus, int step, float level) const {
    AddNoise(bus, At(step), 0.18f, 0.32f * level, 0.05f, 9000.f, 900.f, 77u + static_cast<std::uint32_t>(step), true);
    AddDrop(bus, At(step), 260.f, 180.f, 0.02f, 0.22f * level, 0.04f, true);
  }
  void Hat(Buffer& bus, int step, float level) const {
    AddNoise(bus, At(step), 0.05f, 0.12f * level, 0.012f, 0.f, 6500.f, 991u + static_cast<std::uint32_t>(step), true);
  }

  // Places the hits bar by bar from the bar's style, then adds the fill on top where one is asked
  // for.
  void Drum(Buffer& bus) const {
    for (std::size_t bar = 0; bar < bars_.size(); ++bar) {
      const Bar& br = bars_[bar];
      const int b = static_cast<int>(bar) * 16;
      switch (br.drums) {
        case Drums::kShaker:
          if (bar % 2 == 0) Kick(bus, b, 0.45f);
          for (int s = 0; s < 16; s += 2) Hat(bus, b + s, (s % 4 == 2) ? 0.5f : 0.25f);
          // Continues the bar loop instead of leaving the switch, so the fill code below is
          // skipped.
          continue;
        case Drums::kHalf:
          Kick(bus, b, 1.f);
          // One snare in mid-bar, instead of the two on steps 4 and 12, gives the half-time feel.
          if (!br.fill) Snare(bus, b + 8, 0.8f);
          for (int s = 0; s < 16; s += 4) Hat(bus, b + s + 2, 0.6f);
          break;
        case Drums::kLight:
        case Drums::kBusy: {
          const bool busy = br.drums == Drums::kBusy;
          Kick(bus, b + 0, 1.f);
          Kick(bus, b + 8, 1.f);
          if (busy) Kick(bus, b + 6, 1.f);
          // An extra kick on the last bar of every four, pushing into the next phrase.
          if (bar % 4 == 3) Kick(bus, b + 14, 1.f);
          Snare(bus, b + 4, 1.f);
          // Left out before a fill, whose roll already strikes step 12.
          if (!br.fill) Snare(bus, b + 12, 1.f);
          for (int s = 0; s < 16; s += 2) Hat(bus, b + s, (s % 4 == 2) ? 1.f : 0.55f);
          // Lands on steps 3, 7, 11 and 15, between the eighths played above.
          if (busy)
            for (int s = 1; s < 16; s += 4) Hat(bus, b + s + 2, 0.35f);
          break;
        }
      }
      // Six snares on steps 10 to 15, growing from level 0.45 to 0.95.
      if (br.fill)
        for (int s = 10; s < 16; ++s) Snare(bus, b + s, 0.45f + 0.1f * static_cast<float>(s - 10));
    }
  }

 private:
  const std::vector<Bar>& bars_;
  // Samples per sixteenth, a whole number so that every step starts exactly on a sample.
  int step_;
  float step_seconds_;
};

}  // namespace

Buffer MakeMainTheme() {
  const std::vector<Bar> bars = ThemeBars();
  const Band band(bars, kThemeStepSamples);
  const std::size_t length = band.Length();
  // The lead has its own buffer so that the echo and this first filter touch the melody alone.
  Buffer lead(length, 0.f);
  band.ChipLead(lead);
  LowPass(lead, 7000.f, true);
  // Three sixteenths of delay put the repeats between the beats, in time with the tune.
  LoopedEcho(lead, 3 * kThemeStepSamples, 0.3f, 0.28f);

  Buffer mix(length, 0.f);
  band.Arpeggio(mix);
  band.Bass(mix, false);
  band.Drum(mix);
  for (std::size_t i = 0; i < length; ++i) mix[i] += lead[i];
  // Takes the edge off the squares without dulling the hats.
  LowPass(mix, 12000.f, true);
  // Done before levelling, because shifting the waveform would change its peak.
  RemoveDc(mix, true);
  NormalizePeak(mix, 0.79f);
  return mix;
}

Buffer MakeMenuTheme() {
  const std::vector<Bar> bars = MenuBars();
  const Band band(bars, kMenuStepSamples);
  const std::size_t length = band.Length();
  Buffer lead(length, 0.f);
  band.SoftLead(lead);
  // The same three-sixteenth spacing as in the main theme, measured in this piece's own slower
  // steps.
  LoopedEcho(lead, 3 * kMenuStepSamples, 0.35f, 0.3f);
  Buffer mix(length, 0.f);
  band.Pad(mix);
  band.Arpeggio(mix);
  band.Bass(mix, true);
  band.Drum(mix);
  for (std::size_t i = 0; i < length; ++i) mix[i] += lead[i];
  // Cuts at half the main theme's frequency for a duller, softer sound.
  LowPass(mix, 6000.f, true);
  RemoveDc(mix, true);
  // Quieter than the main theme: it sits behind the menus.
  NormalizePeak(mix, 0.6f);
  return mix;
}

}  // namespace assetgen
