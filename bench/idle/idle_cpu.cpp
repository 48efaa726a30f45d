// What an idle window costs: the game's main screen waiting for the player,
// in a window on SDL's dummy video driver (software drawing), CPU time per
// second of wall time, focused and unfocused, beside the peer that draws
// every frame as the loop did before it skipped unchanged pictures.
//
//   marble_idle_cpu [--seconds S] [--repetitions N]
//
// Each figure is measured after the first second (the start-up is not idle),
// the cases interleaved; prints medians and the ratios.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/run_modes.h"
#include "app/session.h"
#include "engine/platform/window.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Case {
  const char* name;
  bool redraw_unchanged;
  bool unfocused;
};

// CPU cores the window used over `seconds` once it had run a second.
double Measure(const Case& c, double seconds, const std::filesystem::path& dir) {
  app::RunSettings settings;
  settings.data_dir = dir.string();
  settings.window_size = "720x1280";
  settings.redraw_unchanged = c.redraw_unchanged;
  app::Session session(settings, app::PickRunMode(settings), std::chrono::steady_clock::now());
  if (!session.Start()) {
    std::fprintf(stderr, "idle_cpu: the session did not start\n");
    std::exit(1);
  }
  const auto run_for = [&](double s) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
    while (std::chrono::steady_clock::now() < until && session.Frame()) session.WaitForNextFrame();
  };
  run_for(1.0);
  if (c.unfocused) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = SDL_GetWindowID(session.window()->sdl_window());
    SDL_PushEvent(&e);
    run_for(0.1);
  }
  const double cpu = CpuSeconds();
  const auto wall = std::chrono::steady_clock::now();
  run_for(seconds);
  const double used = CpuSeconds() - cpu;
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  session.Finish();
  return used / elapsed;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  int repetitions = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--repetitions") == 0) repetitions = std::atoi(argv[i + 1]);
  }
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  const Case cases[] = {{"focused, every frame drawn (before)", true, false},
                        {"focused, unchanged frames skipped", false, false},
                        {"unfocused", false, true}};
  std::vector<std::vector<double>> figures(std::size(cases));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("marble-idle-" + std::to_string(getpid()));
  for (int r = 0; r < repetitions; ++r)
    for (std::size_t c = 0; c < std::size(cases); ++c) {
      std::filesystem::remove_all(dir);
      figures[c].push_back(Measure(cases[c], seconds, dir));
    }
  std::filesystem::remove_all(dir);
  const double peer = Median(figures[0]);
  std::printf("| case | CPU cores (median) | ratio to drawing every frame |\n|---|---|---|\n");
  for (std::size_t c = 0; c < std::size(cases); ++c)
    std::printf("| %s | %.3f | %.3f |\n", cases[c].name, Median(figures[c]), Median(figures[c]) / peer);
  std::printf("\n%d interleaved repetitions of %.1f s each\n", repetitions, seconds);
  return 0;
}
