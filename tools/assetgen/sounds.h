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

// "bgm_002": the main screen's music, 56 bars at 140 beats a minute
// (96 s), made to loop without a seam.
Buffer MakeMainTheme();
// Samples in one sixteenth note of the theme, and in the whole loop.
inline constexpr int kThemeStepSamples = 4725;  // 44100 * 60 / 140 / 4, exact
inline constexpr int kThemeSteps = 56 * 16;
// "bgm_menu": the calmer piece behind the menus, 36 bars at 90 beats a
// minute (96 s), looping without a seam.
Buffer MakeMenuTheme();
inline constexpr int kMenuStepSamples = 7350;  // 44100 * 60 / 90 / 4, exact
inline constexpr int kMenuSteps = 36 * 16;

Buffer MakeCoinInsert();   // "close"
Buffer MakeLeverClick();   // "joystick"
Buffer MakeWinJingle();    // "new"
Buffer MakePinTick();      // "bt"
Buffer MakeCoinCascade();  // "money"
Buffer MakeClick();        // "click": any button
Buffer MakeRoundInsert();  // "insert": coins paid for a round
Buffer MakeRouletteTick(); // "tick": the roulette's lamps moving on
Buffer MakePlungerPull();  // "pull": the spring drawn back
Buffer MakeLaunch();       // "launch": the plunger let go
Buffer MakeFanfare();      // "bigwin": a big-prize hit
Buffer MakeMiss();         // "miss": a ball in a dark target
Buffer MakeTicketCount();  // "tickets": a round cashed out
Buffer MakeDollBought();   // "doll"
Buffer MakeUnlock();       // "unlock": a stage opened
Buffer MakeFreeCoin();     // "freecoin": the timer's coin arriving
Buffer MakeReward();       // "reward": an advert's reward paid
Buffer MakeWindowOpen();   // "open"
Buffer MakeWindowClose();  // "shut"

std::vector<SoundClip> MakeAllSounds();

}  // namespace assetgen
