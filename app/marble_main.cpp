// marble: the game, in a window or headless.
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/engine.h"
#include "engine/core/stop_signals.h"
#include "engine/debug/frame_stats.h"
#include "engine/debug/gui.h"
#include "engine/playback/replay.h"
#include "engine/playback/script_driver.h"
#include "engine/log/log.h"
#include "engine/net/transfer_pacing.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/sdl_session.h"
#include "engine/platform/window.h"
#include "engine/random/random.h"
#include "engine/render/font_lookup.h"
#include "engine/render/screenshot.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite_set.h"
#include "engine/render/viewport.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/time/local_clock.h"
#include "engine/time/time.h"
#include "game/app/autoplay.h"
#include "game/app/autoplay_jobs.h"
#include "game/app/game_settings.h"
#include "game/app/game_setup.h"
#include "game/services/debug_overlays.h"

namespace {

struct WindowSize {
  int width = 0;
  int height = 0;
};

struct Options {
  bool verbose = false;
  std::int64_t autoplay = 0;       // bets for the self-playing bot; 0 = a player plays
  int jobs = 1;                    // independent self-play games at once, one process each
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
};

// The exit codes (README lists them).
constexpr int kExitUsage = 1;
constexpr int kExitBadDataFolder = 2;
constexpr int kExitBadStore = 3;
constexpr int kExitNoWindow = 4;
constexpr int kExitScreenshotFailed = 5;
constexpr int kExitBadScript = 6;
constexpr int kExitMissingAsset = 7;
constexpr int kExitSaveNotDurable = 8;
constexpr int kExitReplayDiffers = 9;
// A run stopped by SIGINT or SIGTERM, after its quit path: 128 + the signal, as shells report it.
constexpr int kExitSignalBase = 128;

// Every flag's value is checked by one rule before anything starts: a bad
// value gets one line naming the flag and what it takes, and exit code 1.
// `why_not` returns what is wrong with the text, or nothing when it is good.
CLI::Validator Checked(std::function<std::string(const std::string&)> why_not) {
  return CLI::Validator([why_not = std::move(why_not)](std::string& text) { return why_not(text); }, "");
}

// The usual form: `ok` says whether the text is acceptable, `accepts` what is.
CLI::Validator Accepts(std::string accepts, std::function<bool(const std::string&)> ok) {
  return Checked([accepts = std::move(accepts), ok = std::move(ok)](const std::string& text) {
    return ok(text) ? std::string() : fmt::format("expects {}, not \"{}\"", accepts, text);
  });
}

// A whole number in decimal digits only ("1e3", "-1", "+2", " 5" are not),
// from lo to hi; `what` names it for the message.
CLI::Validator WholeNumber(std::string_view what, std::uint64_t lo, std::uint64_t hi) {
  return Accepts(fmt::format("{} from {} to {}", what, lo, hi), [lo, hi](const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && text[0] != '+' && ec == std::errc{} && ptr == end && value >= lo && value <= hi;
  });
}

engine::input::StoreSnapshot SnapshotStore() {
  engine::input::StoreSnapshot out;
  if (auto* prefs = engine::storage::SharedPreferences())
    for (const std::string& key : prefs->Keys())
      if (auto value = prefs->GetString(key)) out.emplace_back(key, std::move(*value));
  return out;
}

// The replay's text, checked before anything starts; nullopt (after saying why) when it cannot be used.
std::optional<engine::input::Replay> ReadReplay(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "marble: cannot read the replay %s\n", file.c_str());
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto replay = engine::input::Replay::Parse(text.str(), &error);
  if (!replay) std::fprintf(stderr, "marble: %s: %s\n", file.c_str(), error.c_str());
  return replay;
}

// A replay plays on a store of its own: a fresh temporary folder, or an
// empty one the player names, never the player's own record.
std::optional<std::string> ReplayDataFolder(const Options& options) {
  namespace fs = std::filesystem;
  if (!options.data_dir.empty()) {
    std::error_code ec;
    if (fs::exists(fs::path(options.data_dir) / "preferences.db", ec)) {
      std::fprintf(stderr,
                   "marble: --replay starts from the record it carries and would overwrite the one in %s: give an "
                   "empty --data-dir, or none for a temporary one\n",
                   options.data_dir.c_str());
      return std::nullopt;
    }
    return options.data_dir;
  }
  std::error_code ec;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path dir = fs::temp_directory_path(ec) / fmt::format("marble-replay-{}", stamp);
  return dir.string();
}

// Writes `text` to `file` through a temporary beside it, so a cut-off run leaves no half replay.
bool WriteWhole(const std::string& file, const std::string& text, std::string* error) {
  const std::string temp = file + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      *error = fmt::format("cannot write {}", temp);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    *error = fmt::format("cannot move {} into place: {}", temp, ec.message());
    return false;
  }
  return true;
}

// "720x1280" (or "720X1280"); nullopt for anything else or sizes out of 1..16384.
std::optional<WindowSize> ParseWindowSize(const std::string& text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return std::nullopt;
  WindowSize size;
  try {
    std::size_t used = 0;
    size.width = std::stoi(text.substr(0, x), &used);
    if (used != x) return std::nullopt;
    size.height = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (size.width < 1 || size.height < 1 || size.width > 16384 || size.height > 16384) return std::nullopt;
  return size;
}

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

// Each headless tick counts as one frame of the tick's length for the frame-rate overlays.
// While a download is in flight the tick is held to real time.
void TickCounted(engine::Engine& engine) {
  static engine::net::TransferPacing pacing;
  engine.Tick();
  engine::debug::FrameStats::RecordFrame(engine::Time::kTickSeconds);
  pacing.AfterTick();
}

// Draws one frame offscreen into `file`: at the end of a headless run, or
// when a script asks. SDL starts with the first picture.
class Screenshots {
 public:
  Screenshots(engine::Engine& engine, engine::debug::Overlay& overlay, const Options& options,
              std::chrono::steady_clock::time_point started)
      : engine_(engine), overlay_(overlay), started_(started) {
    if (!options.window_size.empty()) size_ = *ParseWindowSize(options.window_size);
  }

  bool Take(const std::string& file) {
    std::string error;
    if (!sdl_ && !headless_window_) {
      engine::render::LookUpGameFontSoon();  // beside SDL's start
      sdl_ = engine::platform::SdlSession::Start(engine::platform::SdlSession::Mode::Offscreen, &error);
    }
    if ((!sdl_ && !headless_window_) ||
        !renderer_.Take(engine_.scene(), &overlay_, size_.width, size_.height, file, &error)) {
      engine::log::Error(fmt::format("screenshot not written: {}", error));
      std::fprintf(stderr, "marble: screenshot not written: %s\n", error.c_str());
      ++failures_;
      return false;
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
    engine::log::Info(fmt::format("screenshot {} ({}x{}) after {} ticks, {} ms", file, size_.width, size_.height,
                                  engine_.ticks_run(), ms));
    return true;
  }
  // In a windowed run SDL is already up.
  void UseWindowSession() { headless_window_ = true; }
  // Waits for the files still being written (each is written on a thread).
  int failures() {
    for (const auto& f : renderer_.Finish()) {
      engine::log::Error(fmt::format("screenshot not written: {}", f.error));
      std::fprintf(stderr, "marble: screenshot not written: %s\n", f.error.c_str());
      ++failures_;
    }
    return failures_;
  }

 private:
  engine::Engine& engine_;
  engine::debug::Overlay& overlay_;
  std::chrono::steady_clock::time_point started_;
  WindowSize size_{engine::render::kDesignWidth, engine::render::kDesignHeight};
  std::unique_ptr<engine::platform::SdlSession> sdl_;
  engine::render::ScreenshotRenderer renderer_;  // after sdl_: it goes before SDL does
  bool headless_window_ = false;
  int failures_ = 0;
};

int RunHeadless(engine::Engine& engine, const Options& options, engine::input::ScriptDriver* script,
                Screenshots& shots) {
  if (script) {
    // Until the script has ended (one more tick applies its last input), a
    // quit, or --frames.
    const auto more = [&] {
      return !engine.quit_requested() &&
             (options.frames < 0 || engine.ticks_run() < static_cast<std::uint64_t>(options.frames));
    };
    while (!script->done() && more()) TickCounted(engine);
    if (more()) TickCounted(engine);
  } else {
    const int frames = options.frames < 0 ? 600 : options.frames;
    for (int i = 0; i < frames && !engine.quit_requested(); ++i) TickCounted(engine);
  }
  if (!options.screenshot.empty()) shots.Take(options.screenshot);
  return shots.failures() > 0 ? kExitScreenshotFailed : 0;
}

// The script's text, checked before anything starts; nullopt (after saying
// why) when it cannot be used.
std::optional<std::string> ReadScript(const std::string& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    // A folder opens as a stream that reads as empty: an empty script that does nothing.
    std::fprintf(stderr, "marble: the script %s is a folder, not a file\n", file.c_str());
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "marble: cannot read the script %s\n", file.c_str());
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  const engine::input::Script parsed = engine::input::ParseScript(text.str());
  if (!parsed.ok()) {
    for (const auto& e : parsed.errors) std::fprintf(stderr, "marble: %s: %s\n", file.c_str(), e.Text().c_str());
    return std::nullopt;
  }
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  // First: SDL and the rest leave a handler they find in place.
  engine::InstallStopSignals();
  const auto started = std::chrono::steady_clock::now();
  Options options;
  CLI::App cli{"Marble Machine: a table-top marble machine arcade game"};
  cli.set_version_flag("--version", std::string("marble ") + MARBLE_VERSION);
  constexpr std::uint64_t kMaxFrames = 1'000'000'000;
  constexpr std::uint64_t kMaxBets = 1'000'000'000;
  auto* headless = cli.add_flag("--headless", options.headless, "Run without a window or audio device");
  cli.add_option("--frames", options.frames, "Run N ticks of 1/60 s, then quit as the player would")
      ->check(WholeNumber("a whole number of ticks", 0, kMaxFrames));
  cli.add_option("--seed", options.seed, "Seed every random source, for a deterministic run")
      ->check(WholeNumber("a whole number", 0, UINT64_MAX));
  cli.add_option("--data-dir", options.data_dir,
                 "Folder for the saves, the log and downloaded tables (default: "
                 "$XDG_DATA_HOME/marble-machine)");
  cli.add_option("--window-size", options.window_size,
                 "Window size in pixels, WxH (default: fit the screen); with --screenshot the picture's size "
                 "(default 720x1280)")
      ->check(Accepts("a size WxH from 1x1 to 16384x16384, e.g. 720x1280",
                      [](const std::string& text) { return ParseWindowSize(text).has_value(); }));
  cli.add_option("--screenshot", options.screenshot,
                 "With --headless: after the run (--frames or --script) draw one frame offscreen and write it as "
                 "a PNG")
      ->needs(headless);
  cli.add_option("--script", options.script,
                 "Drive the input from a script file; the run ends when the script does (then --screenshot)");
  cli.add_option("--sprite-dir", options.sprite_dir,
                 "Folder holding sprites.json and the sprites (default: MARBLE_SPRITE_DIR, then generated_assets in "
                 "../share/marble-machine from the program)")
      ->check(Accepts("a folder that exists", [](const std::string& text) {
        std::error_code ec;
        return std::filesystem::is_directory(text, ec);
      }));
  auto* autoplay =
      cli.add_option("--autoplay", options.autoplay,
                     "With --headless: a bot plays N bets through the same buttons and physics, then prints a summary")
          ->check(WholeNumber("a whole number of bets", 1, kMaxBets))
          ->needs(headless);
  auto* jobs_flag =
      cli.add_option("--jobs", options.jobs,
                     "With --autoplay: J independent games at once, one process each, seeds S, S+1, ... (S from "
                     "--seed, default 1), each in the folder job-K of the data folder; one merged summary")
          ->check(WholeNumber("a whole number of games", 1, 256))
          ->needs(autoplay);
  cli.add_option("--stage", options.stage, "With --autoplay: the stage to play (1 to 8)")
      ->check(WholeNumber("a stage number", 1, 8))
      ->needs(autoplay);
  cli.add_flag("--verbose", options.verbose, "Echo every log line to stderr, not only warnings and errors");
  cli.add_flag("--debug", options.debug, "Show the debug overlays from the start (F3 toggles them)");
  cli.add_option("--record", options.record,
                 "Write the run's replay (seed, starting record, input, final record) to FILE")
      ->excludes(jobs_flag);  // every game would write the same file
  auto* replay_flag =
      cli.add_option("--replay", options.replay,
                     "Play a replay written by --record, headless or in the window, on a store of its own");
  // --record with --replay is allowed: the replay of a replay is the same file, byte for byte.
  for (const char* other : {"--seed", "--script", "--autoplay", "--frames"}) replay_flag->excludes(other);
  // The settings that are also flags (the config file takes the same keys).
  for (const game::SettingKey& key : game::SettingKeys()) {
    if (!key.flag) continue;
    const std::string name(key.name);
    cli.add_option_function<std::string>(
           "--" + name, [&options, name](const std::string& value) { options.settings.emplace_back(name, value); },
           std::string(key.help) + fmt::format(" (also \"{}\" in {})", name, game::kConfigFileName))
        ->check(Checked([name](const std::string& value) {
          game::GameSettings scratch;
          std::string error;
          return game::ApplySetting(scratch, name, value, &error) ? std::string() : error;
        }));
  }
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here with 0; every other parser error is a
    // usage error, exit 1, whatever number CLI11 gives it.
    if (e.get_exit_code() == 0) return cli.exit(e);
    std::fprintf(stderr, "marble: %s (marble --help lists the flags)\n", e.what());
    return kExitUsage;
  }

  // Several self-play games: this process only starts them and adds up
  // their reports; each child goes on below as a game of its own.
  std::optional<game::AutoplayJob> job;
  if (options.jobs > 1) {
    const std::filesystem::path base =
        options.data_dir.empty() ? engine::storage::DefaultDataFolder() : std::filesystem::path(options.data_dir);
    game::AutoplayJobsResult jobs;
    job = game::ForkAutoplayJobs(options.jobs, options.seed.value_or(1), options.autoplay, jobs);
    if (!job) {
      if (!jobs.error.empty()) std::fprintf(stderr, "marble: %s\n", jobs.error.c_str());
      std::printf("%s\n", jobs.Summary().c_str());
      return jobs.exit_code;
    }
    options.seed = job->seed;
    options.autoplay = job->bets;
    options.data_dir = (base / fmt::format("job-{}", job->index + 1)).string();
    if (job->index > 0) options.screenshot.clear();  // one picture, from the first game
  }

  std::optional<engine::input::Replay> replay;
  if (!options.replay.empty()) {
    replay = ReadReplay(options.replay);
    if (!replay) return kExitBadScript;
    const auto folder = ReplayDataFolder(options);
    if (!folder) return kExitBadDataFolder;
    if (options.data_dir.empty()) std::printf("replay: playing on a fresh store in %s\n", folder->c_str());
    options.data_dir = *folder;
    options.seed = replay->seed;
    options.debug = replay->overlay;
  }
  engine::input::Replay recording;
  if (!options.record.empty()) {
    // A run without --seed still needs one to be replayed.
    if (!options.seed) options.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    recording.seed = *options.seed;
    recording.overlay = options.debug;
    // A replay recorded again keeps the clock it started from.
    recording.clock = replay ? replay->clock : engine::LocalClock::NowTicks();
  }

  std::optional<std::string> script_text;
  if (!options.script.empty()) {
    script_text = ReadScript(options.script);
    if (!script_text) return kExitBadScript;
  }

  if (options.verbose) engine::log::SetStderrMinimum(engine::log::Severity::Info);
  if (options.seed) engine::random::SetSeed(*options.seed);
  if (const int code = InitStorage(options); code != 0) return code;
  if (replay) {
    auto* prefs = engine::storage::SharedPreferences();
    for (const auto& [key, value] : replay->start) prefs->SetString(key, value);
    prefs->Flush();
    engine::log::Info(fmt::format("replaying {} ({} input events over {} ticks) in {}", options.replay,
                                  replay->events.size(), replay->end_tick, options.data_dir));
  }
  if (replay) {
    // The run's settings as they were: its config file in this store's folder, its flags.
    if (replay->config) {
      std::string error;
      if (!engine::storage::WriteFile(game::kConfigFileName, *replay->config, &error))
        engine::log::Warning(fmt::format("replay: the config file could not be put back: {}", error));
    }
    for (const auto& setting : replay->settings) options.settings.push_back(setting);
  }
  if (!options.record.empty()) {
    recording.start = SnapshotStore();
    recording.config = engine::storage::ReadFile(game::kConfigFileName);
    recording.settings = options.settings;
  }
  engine::log::Info(fmt::format("marble {} starting{}{}", MARBLE_VERSION, options.headless ? " headless" : "",
                                options.seed ? fmt::format(", seed {}", *options.seed) : std::string()));
  if (!options.sprite_dir.empty()) engine::render::SetSpriteFolder(options.sprite_dir);
  {
    game::GameSettings settings = game::LoadGameSettings();
    for (const auto& [key, value] : options.settings) game::ApplySetting(settings, key, value, nullptr);
    engine::log::Info(fmt::format("ad video: {}", game::AdVideoModeName(settings.ad_video)));
    game::SetCurrentSettings(std::move(settings));
  }

  // The window and the audio device come before the scene: the sound
  // manager loads its clips through the backend when it is created.
  std::unique_ptr<engine::platform::SdlSession> sdl;
  std::unique_ptr<engine::platform::Window> window;
  if (!options.headless) {
    std::string error;
    sdl = engine::platform::SdlSession::Start(engine::platform::SdlSession::Mode::Window, &error);
    engine::platform::WindowOptions window_options;
    if (!options.window_size.empty()) {
      const auto size = ParseWindowSize(options.window_size);
      window_options.width = size->width;
      window_options.height = size->height;
    }
    if (sdl) window = engine::platform::Window::Open(window_options, &error);
    if (!window) {
      engine::log::Error(error);
      std::fprintf(stderr, "marble: %s; --headless runs without a display\n", error.c_str());
      engine::log::Flush();
      return kExitNoWindow;
    }
    std::string audio_error;
    std::unique_ptr<engine::audio::SdlMixerBackend> mixer;
    if (sdl->StartAudio(&audio_error)) mixer = engine::audio::SdlMixerBackend::Open(&audio_error);
    if (mixer) engine::audio::SetBackend(std::move(mixer));
    else engine::log::Warning(fmt::format("playing without sound: {}", audio_error));
  }

  int code = 0;
  {
    // Declared before the engine, so it outlives the scene that draws with it.
    engine::debug::Overlay overlay;
    engine::Engine engine;
    std::optional<engine::input::ReplayRecorder> recorder;
    if (!options.record.empty()) recorder.emplace(engine, recording);
    // A recorded or replayed run reads a clock that follows its ticks.
    std::optional<engine::input::TickClock> clock;
    if (replay) clock.emplace(engine, replay->clock);
    else if (!options.record.empty()) clock.emplace(engine, recording.clock);
    if (clock) engine.AddSystem(engine::Phase::Input, &*clock);
    std::unique_ptr<engine::input::ReplayPlayer> player;
    if (replay) {
      player = std::make_unique<engine::input::ReplayPlayer>(engine, *replay);
      engine.AddSystem(engine::Phase::EndOfFrame, player.get());
    }
    engine.AddSystem(engine::Phase::Input, &overlay);
    // The overlays first, so that with --debug the log panel shows the start-up too.
    const engine::Ref<engine::Node> overlays(game::AddDebugOverlays(engine.scene()));
    overlay.SetToggleHandler([overlays](bool on) {
      if (engine::Node* node = overlays.get()) node->SetActive(on);
      engine::log::Info(on ? "debug overlays on (F3 hides them)" : "debug overlays off");
    });
    overlay.SetEnabled(options.debug);
    const bool scene_loaded = game::BuildMainScene(engine);
    const std::vector<std::string> unloaded_tables =
        scene_loaded ? game::UnloadedBuiltInTables() : std::vector<std::string>{};
    for (const auto& table : unloaded_tables)
      std::fprintf(stderr, "marble: the built-in table %s is missing or unreadable (see the log)\n", table.c_str());

    Screenshots shots(engine, overlay, options, started);
    std::unique_ptr<engine::input::ScriptDriver> script;
    if (script_text) {
      script = std::make_unique<engine::input::ScriptDriver>(engine.scene());
      script->LoadText(*script_text);
      script->SetScreenshotHandler([&shots](const std::string& file) { shots.Take(file); });
      // The font's lookup runs beside the ticks before the first picture.
      if (options.headless && script->TakesScreenshots()) engine::render::LookUpGameFontSoon();
      engine.AddSystem(engine::Phase::EndOfFrame, script.get());
      engine::log::Info(fmt::format("input from the script {}", options.script));
    }

    if (!scene_loaded) {
      // Nothing to show and nothing to play: a window would stay blank and self-play would wait for ever.
      std::fprintf(stderr, "marble: the main scene (scenes/main) could not be loaded; %s says why\n",
                   engine::log::FilePath().string().c_str());
      code = kExitMissingAsset;
    } else if (!unloaded_tables.empty()) {
      code = kExitMissingAsset;
    } else if (options.autoplay > 0) {
      game::AutoplayOptions play;
      play.bets = options.autoplay;
      play.stage = options.stage;
      play.seed = options.seed.value_or(1);
      const game::AutoplayReport report = game::RunAutoplay(engine, play);
      if (report.no_main_screen) {
        std::fprintf(stderr, "marble: autoplay: there is no main screen to play on\n");
        code = kExitMissingAsset;
      } else if (job) {
        if (!game::SendAutoplayReport(*job, report)) code = 1;
      } else {
        std::printf("%s\n", report.Summary().c_str());
      }
      engine::log::Info(report.Summary());
      if (!options.record.empty() && (report.coins_refilled > 0 || report.stuck_balls > 0)) {
        // Those are the bot's own hand on the record, not input: a replay cannot repeat them.
        engine::log::Warning("the bot topped up its purse or put back a stuck ball by hand: the replay of this run "
                             "will not end with the same record");
      }
      if (!options.screenshot.empty()) shots.Take(options.screenshot);
      if (shots.failures() > 0) code = kExitScreenshotFailed;
    } else if (player && options.headless) {
      while (!player->done() && !engine.quit_requested()) TickCounted(engine);
      if (!options.screenshot.empty()) shots.Take(options.screenshot);
      if (shots.failures() > 0) code = kExitScreenshotFailed;
    } else if (options.headless) {
      code = RunHeadless(engine, options, script.get(), shots);
    } else {
      shots.UseWindowSession();
      engine::render::SdlRenderer renderer(window->renderer());
      engine::platform::LoopOptions loop;
      loop.max_ticks = options.frames;
      loop.started = started;
      // One tick after the script's end, so its last input is seen.
      std::optional<std::uint64_t> script_done_at;
      if (player) {
        // The replay plays; the player's own mouse and keys do not.
        window->set_player_input(false);
        loop.stop_when = [&] { return player->done(); };
      } else if (script) {
        loop.stop_when = [&] {
          if (!script->done()) return false;
          if (!script_done_at) script_done_at = engine.ticks_run();
          return engine.ticks_run() > *script_done_at;
        };
      }
      engine::platform::RunWindowed(engine, *window, renderer, &overlay, loop);
      if (shots.failures() > 0) code = kExitScreenshotFailed;
    }
    if (script) engine.RemoveSystem(script.get());
    if (player) engine.RemoveSystem(player.get());
    if (clock) engine.RemoveSystem(&*clock);
    if (const int signal = engine::StopSignal(); signal != 0) {
      engine::log::Warning(fmt::format("stopped by SIG{}; quitting as the player would", sigabbrev_np(signal)));
      if (code == 0) code = kExitSignalBase + signal;
    }
    // The one quit path, for a finished --frames run, a closed window and a stop signal alike.
    engine.Quit();
    recorder.reset();
    if (!options.record.empty()) {
      recording.end_tick = engine.ticks_run();
      recording.final = SnapshotStore();
      std::string error;
      if (WriteWhole(options.record, recording.ToText(), &error)) {
        engine::log::Info(fmt::format("replay written to {} ({} input events, {} ticks)", options.record,
                                      recording.events.size(), recording.end_tick));
      } else {
        engine::log::Error(fmt::format("replay not written: {}", error));
        std::fprintf(stderr, "marble: replay not written: %s\n", error.c_str());
        code = kExitScreenshotFailed;
      }
    }
    if (replay) {
      const auto differ = engine::input::DifferentKeys(replay->final, SnapshotStore());
      if (engine.ticks_run() < replay->end_tick) {
        engine::log::Warning(fmt::format("replay stopped after {} of {} ticks", engine.ticks_run(), replay->end_tick));
      }
      if (differ.empty()) {
        engine::log::Info("replay: the run ended with the recorded store");
        std::printf("replay: the run ended with the recorded store\n");
      } else {
        std::string keys;
        for (const auto& k : differ) keys += (keys.empty() ? "" : ", ") + k;
        engine::log::Error(fmt::format("replay: the run ended with another store than the recorded one ({})", keys));
        std::fprintf(stderr, "marble: replay: the run ended with another store than the recorded one (%s)\n",
                     keys.c_str());
        if (code == 0) code = kExitReplayDiffers;
      }
    }
    auto& shared = engine::random::Shared();
    engine::log::Info(fmt::format("random check: {:016x}", shared.NextU64()));
    engine.RemoveSystem(&overlay);
  }
  // Sounds stop and the device closes before SDL does.
  engine::audio::SetBackend(nullptr);
  window.reset();
  sdl.reset();
  if (auto* prefs = engine::storage::SharedPreferences(); prefs && (!prefs->Flush() || prefs->pending_changes() > 0)) {
    // The store would drop these at close: say so, and let the exit code tell a script.
    engine::log::Error(fmt::format("the last save could not be made durable: {}", prefs->last_error()));
    std::fprintf(stderr,
                 "marble: the last save could not be written to disk (%s); this run's progress since the last "
                 "successful save is lost. Free some space in %s.\n",
                 prefs->last_error().c_str(), engine::storage::DataFolder().string().c_str());
    code = kExitSaveNotDurable;
  }
  engine::log::Info("marble stopped");
  engine::log::Flush();
  return code;
}
