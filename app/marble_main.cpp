// marble-machine: the game, in a window or headless. The flags become the run's
// settings, the settings pick a run mode, and the session runs it a frame at
// a time until it says stop. The launcher (launch_main.cpp) loads this module
// and calls its one entry, after showing the launch picture when the run
// opens a window.
#include <chrono>
#include <optional>

#include "app/command_line.h"
#include "app/launch.h"
#include "app/run_modes.h"
#include "app/session.h"
#include "engine/core/stop_signals.h"
#include "engine/platform/window.h"

extern "C" __attribute__((visibility("default"))) int marble_machine_run(int argc, char** argv,
                                                                          const MarbleLaunch* launch) {
  // First: SDL and the rest leave a handler they find in place.
  engine::InstallStopSignals();
  using Clock = std::chrono::steady_clock;
  // The launcher's reading of the same clock: the program's start, before this module was loaded.
  const auto from_launch = [](long long ns) { return Clock::time_point(std::chrono::nanoseconds(ns)); };
  const auto started = launch && launch->started_ns > 0 ? from_launch(launch->started_ns) : Clock::now();
  std::optional<Clock::time_point> launch_shown;
  if (launch && launch->window && launch->shown_ns > 0) {
    engine::platform::TakeLaunchWindow(launch->window, launch->renderer);
    launch_shown = from_launch(launch->shown_ns);
  }
  const int code = [&] {
    app::RunSettings settings;
    if (const auto code = app::ParseCommandLine(argc, argv, settings)) return *code;
    // Several self-play games: this process only starts them and adds up their
    // reports; each game goes on below as a run of its own.
    if (settings.jobs > 1)
      if (const auto code = app::ForkJobs(settings)) return *code;

    app::Session session(settings, app::PickRunMode(settings), started, launch_shown);
    if (session.Start())
      while (session.Frame()) session.WaitForNextFrame();
    return session.Finish();
  }();
  engine::platform::CloseLaunchWindow();
  return code;
}
