#include "app/session.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/exit_codes.h"
#include "app/run_files.h"
#include "app/run_modes.h"
#include "app/screenshots.h"
#include "app/stderr_message.h"
#include "app/window_state.h"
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
#include "engine/platform/sdl_session.h"
#include "engine/platform/window.h"
#include "engine/random/random.h"
#include "engine/render/font_lookup.h"
#include "engine/render/pictures.h"
#include "engine/render/sprite_set.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/folder_lock.h"
#include "engine/storage/preferences.h"
#include "engine/time/local_clock.h"
#include "engine/time/time.h"
#include "engine/ui/visible_texts.h"
#include "game/app/game_settings.h"
#include "game/app/game_setup.h"
#include "game/services/debug_overlays.h"

namespace app {
namespace {

// Whether anything the run draws can be seen: a window, a picture asked for
// at the end, or a script that takes pictures or writes out what is on the
// screen. A script whose text does not parse runs nothing.
bool MayShowPictures(const RunSettings& options, const std::optional<std::string>& script_text) {
  if (!options.headless || !options.screenshot.empty()) return true;
  if (!script_text) return false;
  for (const auto& command : engine::input::ParseScript(*script_text).commands)
    if (command.kind == engine::input::ScriptCommand::Kind::Screenshot ||
        command.kind == engine::input::ScriptCommand::Kind::Texts)
      return true;
  return false;
}

constexpr const char* kLogFileName = "marble.log";

}  // namespace

// What a run holds besides the pieces the run modes reach.
struct Session::Parts {
  std::optional<engine::input::Replay> replay;  // the replay being played
  engine::input::Replay recording;              // the replay being recorded (--record)
  std::optional<std::string> script_text;
  std::unique_ptr<engine::platform::SdlSession> sdl;  // a windowed run's SDL
  std::optional<engine::input::ReplayRecorder> recorder;
  // A recorded or replayed run reads a clock that follows its ticks.
  std::optional<engine::input::TickClock> clock;
  engine::net::TransferPacing pacing;
  std::unique_ptr<engine::storage::FolderLock> lock;  // this run's hold on its data folder
  // The fresh folder a replay without --data-dir plays in: removed at the
  // end of a run that went well, kept (and named) when there is something to look at.
  std::optional<std::filesystem::path> scratch_data;
};

Session::Session(RunSettings settings, std::unique_ptr<RunMode> mode, std::chrono::steady_clock::time_point started,
                 std::optional<std::chrono::steady_clock::time_point> launch_shown)
    : settings_(std::move(settings)),
      mode_(std::move(mode)),
      started_(started),
      launch_shown_(launch_shown),
      parts_(std::make_unique<Parts>()) {}

Session::~Session() { Finish(); }

bool Session::Start() {
  RunSettings& options = settings_;
  Parts& p = *parts_;
  if (!options.replay.empty()) {
    p.replay = ReadReplay(options.replay);
    if (!p.replay) return code_ = kExitBadScript, false;
    const auto folder = ReplayDataFolder(options);
    if (!folder) return code_ = kExitBadDataFolder, false;
    if (options.data_dir.empty()) {
      std::printf("replay: playing on a fresh store in %s\n", folder->c_str());
      p.scratch_data = *folder;
    }
    options.data_dir = *folder;
    options.seed = p.replay->seed;
    options.debug = p.replay->overlay;
  }
  if (!options.record.empty()) {
    // A run without --seed still needs one to be replayed.
    if (!options.seed)
      options.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    p.recording.seed = *options.seed;
    p.recording.overlay = options.debug;
    // A replay recorded again keeps the clock it started from.
    p.recording.clock = p.replay ? p.replay->clock : engine::LocalClock::NowTicks();
  }
  if (!options.script.empty()) {
    p.script_text = ReadScript(options.script);
    if (!p.script_text) return code_ = kExitBadScript, false;
  }

  engine::log::SetProgramName(kProgramName);
  if (options.verbose) {
    engine::log::SetStderrMinimum(engine::log::Severity::Info);
    engine::log::SetDetailWanted(true);
  }
  if (options.seed) engine::random::SetSeed(*options.seed);
  // A window's first frame sets texts: the font is found and read on a
  // thread of its own while the store, the window and the scene come up.
  if (!options.headless) engine::render::LookUpGameFontSoon();
  if (!OpenStorage()) return false;
  if (p.replay) {
    auto* prefs = engine::storage::SharedPreferences();
    for (const auto& [key, value] : p.replay->start) prefs->SetString(key, value);
    prefs->Flush();
    engine::log::Info(fmt::format("replaying {} ({} input events over {} ticks) in {}", options.replay,
                                  p.replay->events.size(), p.replay->end_tick, options.data_dir));
    // The run's settings as they were: its config file in this store's folder, its flags.
    if (p.replay->config) {
      std::string error;
      if (!engine::storage::WriteFile(game::kConfigFileName, *p.replay->config, &error, engine::storage::Place::Config))
        engine::log::Warning(fmt::format("replay: the config file could not be put back: {}", error));
    }
    for (const auto& setting : p.replay->settings) options.settings.push_back(setting);
  }
  if (!options.record.empty()) {
    p.recording.start = SnapshotStore();
    p.recording.config = engine::storage::ReadFile(game::kConfigFileName, engine::storage::Place::Config);
    p.recording.settings = options.settings;
  }
  engine::log::Info(fmt::format("marble {} starting{}{}", MARBLE_VERSION, options.headless ? " headless" : "",
                                options.seed ? fmt::format(", seed {}", *options.seed) : std::string()));
  if (launch_shown_) {
    // The launcher's picture, shown before this code was loaded; the clock's
    // own reading too, as for the first frame, for a benchmark timing from before the start.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*launch_shown_ - started_).count();
    engine::log::Info(fmt::format("launch picture after {} ms (steady clock {:.6f} s)", ms,
                                  std::chrono::duration<double>(launch_shown_->time_since_epoch()).count()));
  }
  if (!options.sprite_dir.empty()) engine::render::SetSpriteFolder(options.sprite_dir);
  {
    game::GameSettings settings = game::LoadGameSettings();
    for (const auto& [key, value] : options.settings) game::ApplySetting(settings, key, value, nullptr);
    engine::log::Info(fmt::format("ad video: {}", game::AdVideoModeName(settings.ad_video)));
    game::SetCurrentSettings(std::move(settings));
  }

  // The window and the audio device come before the scene: the sound
  // manager loads its clips through the backend when it is created.
  if (!options.headless && !OpenWindowAndAudio()) return false;
  // Decided before the scene is built, so its components know from their first tick.
  engine::render::SetPicturesPossible(MayShowPictures(options, p.script_text));
  BuildEngine();

  const bool scene_loaded = game::BuildMainScene(*engine_);
  const std::vector<std::string> unloaded_tables =
      scene_loaded ? game::UnloadedBuiltInTables() : std::vector<std::string>{};
  for (const auto& table : unloaded_tables)
    SayOnStderr(fmt::format("the built-in table {} is missing or unreadable (see the log)", table));

  shots_ = std::make_unique<Screenshots>(*engine_, *overlay_, options, started_);
  if (p.script_text) {
    script_ = std::make_unique<engine::input::ScriptDriver>(engine_->scene());
    script_->LoadText(*p.script_text);
    script_->SetScreenshotHandler([this](const std::string& file) { shots_->Take(file); });
    script_->SetTextsHandler([this](const std::string& file) { AppendVisibleTexts(file); });
    // The font's lookup runs beside the ticks before the first picture.
    if (options.headless && script_->TakesScreenshots()) engine::render::LookUpGameFontSoon();
    engine_->AddSystem(engine::Phase::EndOfFrame, script_.get());
    engine::log::Info(fmt::format("input from the script {}", options.script));
  }

  if (!scene_loaded) {
    // Nothing to show and nothing to play: a window would stay blank and self-play would wait for ever.
    SayOnStderr(fmt::format("the main scene (scenes/main) could not be loaded; {} says why",
                            engine::log::FilePath().string()));
    return code_ = kExitMissingAsset, false;
  }
  if (!unloaded_tables.empty()) return code_ = kExitMissingAsset, false;
  began_ = true;
  return mode_->Begin(*this);
}

// Brings up the data folder, the log file and the preference store; on
// failure prints why and sets the exit code.
bool Session::OpenStorage() {
  const std::filesystem::path dir = settings_.data_dir.empty() ? engine::storage::DefaultDataFolder()
                                                               : std::filesystem::path(settings_.data_dir);
  std::string error;
  if (!engine::storage::InitDataFolder(dir, &error)) {
    SayOnStderr(fmt::format("cannot use the data folder {}: {}", dir.string(), error));
    code_ = kExitBadDataFolder;
    return false;
  }
  // Before anything is written: a second copy on the folder leaves the record, the log and the downloads as
  // they are.
  std::string holder;
  switch (engine::storage::FolderLock::Take(engine::storage::DataFolder(), &parts_->lock, &holder, &error)) {
    case engine::storage::FolderLock::Result::Taken:
      break;
    case engine::storage::FolderLock::Result::HeldElsewhere:
      SayOnStderr(fmt::format("the game is already running on the data folder {}{}; quit that copy first, or give "
                              "this one another --data-dir",
                              engine::storage::DataFolder().string(),
                              holder.empty() ? std::string() : fmt::format(" (process {})", holder)));
      code_ = kExitAlreadyRunning;
      return false;
    case engine::storage::FolderLock::Result::Failed:
      SayOnStderr(fmt::format("cannot use the data folder {}: {}", dir.string(), error));
      code_ = kExitBadDataFolder;
      return false;
  }
  // Without --data-dir the settings and the log have folders of their own; files a version before left in
  // the data folder move there once.
  std::vector<std::string> moves;
  if (settings_.data_dir.empty()) {
    using engine::storage::Place;
    for (const Place place : {Place::Config, Place::State}) {
      const std::filesystem::path folder = engine::storage::DefaultFolder(place);
      if (!engine::storage::InitFolder(place, folder, &error)) {
        SayOnStderr(fmt::format("cannot use the {} folder {}: {}", place == Place::Config ? "config" : "state",
                                folder.string(), error));
        code_ = kExitBadDataFolder;
        return false;
      }
    }
    const auto& data = engine::storage::DataFolder();
    for (const auto& [name, place] : {std::pair{std::string(game::kConfigFileName), Place::Config},
                                      std::pair{std::string(kLogFileName) + ".1", Place::State},
                                      std::pair{std::string(kLogFileName), Place::State}})
      if (std::string note = engine::storage::MoveIntoPlace(data, engine::storage::Folder(place), name); !note.empty())
        moves.push_back(std::move(note));
  }
  engine::log::OpenFile(engine::storage::Folder(engine::storage::Place::State) / kLogFileName);
  for (const std::string& note : moves) engine::log::Info(note);
  auto prefs = engine::storage::Preferences::Open(engine::storage::DataFolder() / "preferences.db", &error);
  if (!prefs) {
    engine::log::Error(fmt::format("cannot open the preference store: {}", error));
    SayOnStderr(fmt::format("cannot open the preference store in {}: {}", dir.string(), error));
    code_ = kExitBadStore;
    return false;
  }
  engine::storage::SetSharedPreferences(std::move(prefs));
  return true;
}

bool Session::OpenWindowAndAudio() {
  std::string error;
  parts_->sdl = engine::platform::SdlSession::Start(engine::platform::SdlSession::Mode::Window, &error);
  // As the window was at the last quit, unless a size is asked for.
  const engine::platform::WindowPlacement last = LoadWindowPlacement();
  engine::platform::WindowOptions window_options;
  window_options.width = last.width;
  window_options.height = last.height;
  window_options.x = last.x;
  window_options.y = last.y;
  window_options.fullscreen = last.fullscreen;
  if (!settings_.window_size.empty()) {
    const auto size = ParseWindowSize(settings_.window_size);
    window_options.width = size->width;
    window_options.height = size->height;
    window_options.fullscreen = false;
  }
  if (parts_->sdl) window_ = engine::platform::Window::Open(window_options, &error);
  if (!window_) {
    engine::log::Error(error);
    SayOnStderr(fmt::format("{}; --headless runs without a display", error));
    engine::log::Flush();
    code_ = kExitNoWindow;
    return false;
  }
  std::string audio_error;
  std::unique_ptr<engine::audio::SdlMixerBackend> mixer;
  if (parts_->sdl->StartAudio(&audio_error)) mixer = engine::audio::SdlMixerBackend::Open(&audio_error);
  if (mixer) engine::audio::SetBackend(std::move(mixer));
  else engine::log::Warning(fmt::format("playing without sound: {}", audio_error));
  return true;
}

// The engine and what ticks with it: the replay's recorder, clock and
// player, the debug overlays.
void Session::BuildEngine() {
  Parts& p = *parts_;
  overlay_ = std::make_unique<engine::debug::Overlay>();
  engine_ = std::make_unique<engine::Engine>();
  if (!settings_.record.empty()) p.recorder.emplace(*engine_, p.recording);
  if (p.replay) p.clock.emplace(*engine_, p.replay->clock);
  else if (!settings_.record.empty()) p.clock.emplace(*engine_, p.recording.clock);
  if (p.clock) engine_->AddSystem(engine::Phase::Input, &*p.clock);
  if (p.replay) {
    player_ = std::make_unique<engine::input::ReplayPlayer>(*engine_, *p.replay);
    engine_->AddSystem(engine::Phase::EndOfFrame, player_.get());
  }
  engine_->AddSystem(engine::Phase::Input, overlay_.get());
  // The overlays first, so that with --debug the log panel shows the start-up too.
  const engine::Ref<engine::Node> overlays(game::AddDebugOverlays(engine_->scene()));
  overlay_->SetToggleHandler([overlays](bool on) {
    if (engine::Node* node = overlays.get()) node->SetActive(on);
    engine::log::Info(on ? "debug overlays on (F3 hides them)" : "debug overlays off");
  });
  overlay_->SetEnabled(settings_.debug);
}

bool Session::Frame() {
  if (!began_ || finished_) return false;
  return mode_->Frame(*this);
}

void Session::WaitForNextFrame() {
  if (began_ && !finished_) mode_->WaitForNextFrame(*this);
}

void Session::TickCounted() {
  engine_->Tick();
  engine::debug::FrameStats::RecordFrame(engine::Time::kTickSeconds);
  parts_->pacing.AfterTick();
}

int Session::Finish() {
  if (finished_) return code_;
  finished_ = true;
  Parts& p = *parts_;
  if (!engine_) {
    // Nothing had started but the store (or less): nothing to quit.
    CloseDevices();
    RemoveScratchData();
    return code_;
  }
  if (began_) code_ = mode_->End(*this);
  mode_.reset();
  if (script_) engine_->RemoveSystem(script_.get());
  if (player_) engine_->RemoveSystem(player_.get());
  if (p.clock) engine_->RemoveSystem(&*p.clock);
  if (const int signal = engine::StopSignal(); signal != 0) {
#ifdef __GLIBC__
    const std::string name = fmt::format("SIG{}", sigabbrev_np(signal));
#else
    const std::string name = fmt::format("signal {}", signal);  // no signal names outside glibc
#endif
    engine::log::Warning(fmt::format("stopped by {}; quitting as the player would", name));
    if (code_ == 0) code_ = kExitSignalBase + signal;
  }
  // The one quit path, for a finished --frames run, a closed window and a stop signal alike.
  engine_->Quit();
  p.recorder.reset();
  if (!settings_.record.empty()) WriteRecording();
  if (p.replay) CheckReplay();
  auto& shared = engine::random::Shared();
  engine::log::Info(fmt::format("random check: {:016x}", shared.NextU64()));
  engine_->RemoveSystem(overlay_.get());
  script_.reset();
  shots_.reset();
  player_.reset();
  p.clock.reset();
  engine_.reset();
  overlay_.reset();
  engine::render::SetPicturesPossible(true);  // the next run decides for itself
  CloseDevices();
  if (auto* prefs = engine::storage::SharedPreferences(); prefs && (!prefs->Flush() || prefs->pending_changes() > 0)) {
    // The store would drop these at close: say so, and let the exit code tell a script.
    engine::log::Error(fmt::format("the last save could not be made durable: {}", prefs->last_error()));
    SayOnStderr(fmt::format("the last save could not be written to disk ({}); this run's progress since the last "
                            "successful save is lost. Free some space in {}.",
                            prefs->last_error(), engine::storage::DataFolder().string()));
    code_ = kExitSaveNotDurable;
  }
  engine::log::Info("marble stopped");
  engine::log::Flush();
  RemoveScratchData();
  return code_;
}

// The script's "texts FILE": every text on the screen now, appended, so that
// one script can walk every screen into one file.
void Session::AppendVisibleTexts(const std::string& file) {
  const std::string lines = engine::ui::FormatVisibleTexts(engine::ui::CollectVisibleTexts(engine_->scene()));
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << "# tick " << engine_->ticks_run() << "\n" << lines;
  out.flush();
  if (!out) {
    engine::log::Error(fmt::format("texts not written: cannot append to {}", file));
    SayOnStderr(fmt::format("texts not written: cannot append to {}", file));
    code_ = kExitScreenshotFailed;
  }
}

void Session::RemoveScratchData() {
  auto& scratch = parts_->scratch_data;
  if (!scratch) return;
  if (code_ != 0) {
    std::printf("replay: its store and log are kept in %s\n", scratch->c_str());
    return;
  }
  engine::storage::SetSharedPreferences(nullptr);
  engine::log::CloseFile();
  std::error_code ec;
  std::filesystem::remove_all(*scratch, ec);
  if (ec) SayOnStderr(fmt::format("the replay's folder {} could not be removed: {}", scratch->string(), ec.message()));
  scratch.reset();
}

void Session::WriteRecording() {
  engine::input::Replay& recording = parts_->recording;
  recording.end_tick = engine_->ticks_run();
  recording.final = SnapshotStore();
  std::string error;
  if (WriteWhole(settings_.record, recording.ToText(), &error)) {
    engine::log::Info(fmt::format("replay written to {} ({} input events, {} ticks)", settings_.record,
                                  recording.events.size(), recording.end_tick));
  } else {
    engine::log::Error(fmt::format("replay not written: {}", error));
    SayOnStderr(fmt::format("replay not written: {}", error));
    code_ = kExitScreenshotFailed;
  }
}

// A replay ends with the record it was recorded with, or the exit code says it did not.
void Session::CheckReplay() {
  const engine::input::Replay& replay = *parts_->replay;
  const auto differ = engine::input::DifferentKeys(replay.final, SnapshotStore());
  if (engine_->ticks_run() < replay.end_tick) {
    engine::log::Warning(fmt::format("replay stopped after {} of {} ticks", engine_->ticks_run(), replay.end_tick));
  }
  if (differ.empty()) {
    engine::log::Info("replay: the run ended with the recorded store");
    std::printf("replay: the run ended with the recorded store\n");
  } else {
    std::string keys;
    for (const auto& k : differ) keys += (keys.empty() ? "" : ", ") + k;
    engine::log::Error(fmt::format("replay: the run ended with another store than the recorded one ({})", keys));
    SayOnStderr(fmt::format("replay: the run ended with another store than the recorded one ({})", keys));
    if (code_ == 0) code_ = kExitReplayDiffers;
  }
}

// Sounds stop and the device closes before SDL does.
void Session::CloseDevices() {
  // The window is opened as it is now at the next start.
  if (window_) SaveWindowPlacement(window_->placement());
  engine::audio::SetBackend(nullptr);
  window_.reset();
  parts_->sdl.reset();
}

}  // namespace app
