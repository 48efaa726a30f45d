#pragma once
// The game's audio clips, by clip name (the file is "<name>.wav").
#include <string>
#include <vector>

#include "tools/assetgen/synth.h"

namespace assetgen {

struct SoundClip {
  std::string name;
  Buffer samples;  // mono, kSampleRate, -1..1
  bool loops = false;
};

// "bgm_002": the main screen's music, 16 bars at 140 beats a minute
// (about 27.4 s), made to loop without a seam.
Buffer MakeMainTheme();
// Samples in one sixteenth note of the theme, and in the whole loop.
inline constexpr int kThemeStepSamples = 4725;  // 44100 * 60 / 140 / 4, exact
inline constexpr int kThemeSteps = 16 * 16;

Buffer MakeCoinInsert();   // "close"
Buffer MakeLeverClick();   // "joystick"
Buffer MakeWinJingle();    // "new"
Buffer MakePinTick();      // "bt"
Buffer MakeCoinCascade();  // "money"

std::vector<SoundClip> MakeAllSounds();

}  // namespace assetgen
