#pragma once
// The run modes: what a session's frame is. Each is a small driver over the
// session: it is handed the session once the scene is built, says per frame
// whether the run goes on, and adds its part of the exit code at the end.
#include <memory>
#include <optional>

#include "app/run_settings.h"

namespace app {

class Session;

class RunMode {
 public:
  virtual ~RunMode() = default;
  // Once the scene is built, before the first frame; false ends the run
  // before any frame (End still runs).
  virtual bool Begin(Session& session) = 0;
  // One frame; false once the run is over.
  virtual bool Frame(Session& session) = 0;
  // Between frames on the desktop: real-time pacing (none for headless runs).
  virtual void WaitForNextFrame(Session& /*session*/) {}
  // After the last frame, before the quit path; returns this mode's exit
  // code (0 when all went well).
  virtual int End(Session& session) = 0;
};

// The mode the settings ask for: self-play, a headless replay, headless
// ticks (for --frames or a script), or the window.
std::unique_ptr<RunMode> PickRunMode(const RunSettings& settings);

// --jobs: starts the self-play games, one process each. In the starting
// process it waits for them and returns the exit code after printing the
// merged summary; in each game it turns `settings` into that game's own
// (seed, bets, folder) and returns nullopt, and the game runs on as usual.
std::optional<int> ForkJobs(RunSettings& settings);

}  // namespace app
