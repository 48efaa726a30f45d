// marble: the game, in a window or headless.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "game/app/game_setup.h"

namespace {

struct Options {
  bool headless = false;
  int frames = -1;  // run until the window closes
  std::optional<std::uint64_t> seed;
  std::string data_dir;
};

constexpr int kExitBadDataFolder = 2;
constexpr int kExitBadStore = 3;

// Brings up the data folder, the log file and the preference store; on
// failure prints why and returns the exit code.
int InitStorage(const Options& options) {
  const std::filesystem::path dir =
      options.data_dir.empty() ? engine::storage::DefaultDataFolder() : std::filesystem::path(options.data_dir);
  std::string error;
  if (!engine::storage::InitDataFolder(dir, &error)) {
    std::fprintf(stderr, "marble: cannot use the data folder %s: %s\n", dir.string().c_str(), error.c_str());
    return kExitBadDataFolder;
  }
  engine::log::OpenFile(engine::storage::DataFolder() / "marble.log");
  auto prefs = engine::storage::Preferences::Open(engine::storage::DataFolder() / "preferences.db", &error);
  if (!prefs) {
    engine::log::Error(fmt::format("cannot open the preference store: {}", error));
    std::fprintf(stderr, "marble: cannot open the preference store in %s: %s\n", dir.string().c_str(),
                 error.c_str());
    return kExitBadStore;
  }
  engine::storage::SetSharedPreferences(std::move(prefs));
  return 0;
}

int RunHeadless(engine::Engine& engine, const Options& options) {
  const int frames = options.frames < 0 ? 600 : options.frames;
  engine.RunTicks(frames);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App cli{"Marble Machine: a table-top marble machine arcade game"};
  cli.set_version_flag("--version", std::string("marble ") + MARBLE_VERSION);
  cli.add_flag("--headless", options.headless, "Run without a window or audio device");
  cli.add_option("--frames", options.frames, "Run N ticks of 1/60 s, then quit as the player would")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--seed", options.seed, "Seed every random source, for a deterministic run");
  cli.add_option("--data-dir", options.data_dir,
                 "Folder for the saves, the log and downloaded tables (default: "
                 "$XDG_DATA_HOME/marble-machine)");
  CLI11_PARSE(cli, argc, argv);

  if (options.seed) engine::random::SetSeed(*options.seed);
  if (const int code = InitStorage(options); code != 0) return code;
  engine::log::Info(fmt::format("marble {} starting{}{}", MARBLE_VERSION, options.headless ? " headless" : "",
                                options.seed ? fmt::format(", seed {}", *options.seed) : std::string()));

  int code = 0;
  {
    engine::Engine engine;
    game::BuildMainScene(engine);
    if (options.headless) {
      code = RunHeadless(engine, options);
    } else {
      // The window arrives with the renderer; until then a windowed start runs the
      // same loop headless for the requested frames.
      engine::log::Warning("no window backend yet: running headless");
      code = RunHeadless(engine, options);
    }
    // The one quit path, for a finished --frames run and a closed window alike.
    engine.Quit();
    auto& shared = engine::random::Shared();
    engine::log::Info(fmt::format("random check: {:016x}", shared.NextU64()));
  }
  if (auto* prefs = engine::storage::SharedPreferences()) prefs->Flush();
  engine::log::Info("marble stopped");
  engine::log::Flush();
  return code;
}
