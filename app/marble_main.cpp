// marble-machine: the game, in a window or headless. The flags become the run's
// settings, the settings pick a run mode, and the session runs it a frame at
// a time until it says stop.
#include <chrono>

#include "app/command_line.h"
#include "app/run_modes.h"
#include "app/session.h"
#include "engine/core/stop_signals.h"

int main(int argc, char** argv) {
  // First: SDL and the rest leave a handler they find in place.
  engine::InstallStopSignals();
  const auto started = std::chrono::steady_clock::now();
  app::RunSettings settings;
  if (const auto code = app::ParseCommandLine(argc, argv, settings)) return *code;
  // Several self-play games: this process only starts them and adds up their
  // reports; each game goes on below as a run of its own.
  if (settings.jobs > 1)
    if (const auto code = app::ForkJobs(settings)) return *code;

  app::Session session(settings, app::PickRunMode(settings), started);
  if (session.Start())
    while (session.Frame()) session.WaitForNextFrame();
  return session.Finish();
}
