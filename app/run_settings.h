#pragma once
// What one run of the game is asked to do: the command line turned into a
// value. `main` fills it; the session and the run modes only read it (a
// replay or a --jobs game sets its own seed and folder before the session
// starts).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/app/autoplay_jobs.h"

namespace app {

struct WindowSize {
  int width = 0;
  int height = 0;
};

// "720x1280" (or "720X1280"); nullopt for anything else or sizes out of 1..16384.
std::optional<WindowSize> ParseWindowSize(const std::string& text);

struct RunSettings {
  bool verbose = false;
  std::int64_t autoplay = 0;  // bets for the self-playing bot; 0 = a player plays
  int jobs = 1;               // independent self-play games at once, one process each
  std::optional<std::int32_t> stage;
  bool headless = false;
  int frames = -1;  // run until the window closes
  std::optional<std::uint64_t> seed;
  std::string data_dir;
  std::string window_size;  // "WxH"
  std::string screenshot;
  std::string script;
  std::string sprite_dir;
  bool debug = false;
  std::string record;  // write the run's replay here
  std::string replay;  // play this replay
  // Settings given as flags, in command-line order; they override the config file.
  std::vector<std::pair<std::string, std::string>> settings;
  // Draw every windowed frame, changed or not (the idle benchmark's peer; no flag).
  bool redraw_unchanged = false;
  // In one of the games --jobs started: which one, and where its report goes.
  std::optional<game::AutoplayJob> job;
};

}  // namespace app
