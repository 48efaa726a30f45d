/*
 * Drives a run of the game in one of five ways, and splits self-play over several processes.
 * PickRunMode chooses the driver from the settings, and Session passes itself to that driver's
 * Begin, Frame and End, lending the engine, script, replay player and screenshots it owns. The
 * headless drivers for frames, scripts and replays advance through Session::TickCounted, while
 * self-play steps an AutoplayRun and the window steps a WindowedFrames. ForkJobs must come before
 * the Session is constructed, because Session keeps its own copy of the settings that ForkJobs
 * rewrites.
 */
#include "app/run_modes.h"

#include <cstdio>
#include <filesystem>
#include <functional>

#include <fmt/format.h>

#include "app/exit_codes.h"
#include "app/screenshots.h"
#include "app/session.h"
#include "app/stderr_message.h"
#include "engine/core/engine.h"
#include "engine/debug/frame_stats.h"
#include "engine/playback/replay.h"
#include "engine/playback/script_driver.h"
#include "engine/log/log.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"
#include "engine/render/sdl_renderer.h"
#include "engine/storage/data_folder.h"
#include "game/app/autoplay.h"
#include "game/app/autoplay_jobs.h"

namespace app {
namespace {

// The picture asked for at the end of a headless run, and what became of every picture.
int EndWithScreenshot(Session& session) {
  // Take comes before failures(), which waits for files still being written, so this last picture
  // is counted along with those a script took.
  const std::string& file = session.settings().screenshot;
  if (!file.empty()) session.screenshots().Take(file);
  return session.screenshots().failures() > 0 ? kExitScreenshotFailed : 0;
}

// --headless --frames N (600 without it): N ticks, or until a quit.
class HeadlessFrames final : public RunMode {
 public:
  bool Begin(Session& session) override {
    const int frames = session.settings().frames;
    // Any negative count means unset; 0 is kept and runs no tick at all.
    frames_ = frames < 0 ? 600 : frames;
    return true;
  }
  bool Frame(Session& session) override {
    // The check before the tick covers a count of 0 and a quit already requested; the one after it
    // lets the last tick's own call end the run. With 3 frames, the third call ticks, done_
    // becomes 3 and it returns false.
    if (!More(session)) return false;
    session.TickCounted();
    ++done_;
    return More(session);
  }
  int End(Session& session) override { return EndWithScreenshot(session); }

 private:
  bool More(Session& session) const { return done_ < frames_ && !session.engine().quit_requested(); }
  int frames_ = 0;
  int done_ = 0;
};

// --headless --script: until the script has ended (one more tick applies its
// last input), a quit, or --frames.
class HeadlessScript final : public RunMode {
 public:
  bool Begin(Session& /*session*/) override { return true; }
  // The script is ticked as an end-of-frame system, so input from its last step needs a further
  // tick to take effect. That closing tick is skipped after a quit or at the frame limit.
  bool Frame(Session& session) override {
    if (ended_) return false;
    if (!session.script()->done() && More(session)) {
      session.TickCounted();
      return true;
    }
    // Set before the closing tick, so another call can never tick again.
    ended_ = true;
    if (More(session)) session.TickCounted();
    return false;
  }
  int End(Session& session) override { return EndWithScreenshot(session); }

 private:
  // The limit is held against the engine's own tick count. A negative value means no limit and is
  // ruled out before the cast to unsigned.
  static bool More(Session& session) {
    const int frames = session.settings().frames;
    return !session.engine().quit_requested() &&
           (frames < 0 || session.engine().ticks_run() < static_cast<std::uint64_t>(frames));
  }
  bool ended_ = false;
};

// --headless --replay: until the replay's last tick, or a quit.
class HeadlessReplay final : public RunMode {
 public:
  bool Begin(Session& /*session*/) override { return true; }
  bool Frame(Session& session) override {
    // Checked before ticking, so no tick runs past the recording; Session compares the final store
    // with the recorded one afterwards. The --frames limit plays no part here.
    if (session.replay_player()->done() || session.engine().quit_requested()) return false;
    session.TickCounted();
    return true;
  }
  int End(Session& session) override { return EndWithScreenshot(session); }
};

// --headless --autoplay N: the bot plays N bets, then the summary.
class Autoplay final : public RunMode {
 public:
  bool Begin(Session& session) override {
    const RunSettings& settings = session.settings();
    game::AutoplayOptions play;
    play.bets = settings.autoplay;
    play.stage = settings.stage;
    // Without --seed the bot gets seed 1, the same default ForkJobs hands out from.
    play.seed = settings.seed.value_or(1);
    run_ = std::make_unique<game::AutoplayRun>(session.engine(), play);
    return run_->Start();
  }
  bool Frame(Session& /*session*/) override { return run_->Step(); }
  int End(Session& session) override {
    const RunSettings& settings = session.settings();
    // The report is taken out first because the run is destroyed on the next line, while the
    // session's engine still exists.
    const game::AutoplayReport report = run_->Finish();
    run_.reset();
    int code = 0;
    if (report.no_main_screen) {
      SayOnStderr("autoplay: there is no main screen to play on");
      code = kExitMissingAsset;
    } else if (settings.job) {
      // A game started by --jobs sends its report instead of printing it, so that the starting
      // process can print one merged summary.
      if (!game::SendAutoplayReport(*settings.job, report)) code = 1;
    } else {
      std::printf("%s\n", report.Summary().c_str());
    }
    engine::log::Info(report.Summary());
    if (!settings.screenshot.empty()) session.screenshots().Take(settings.screenshot);
    // A failed picture replaces whatever code was set above, even the one for a missing main
    // screen.
    if (session.screenshots().failures() > 0) code = kExitScreenshotFailed;
    return code;
  }

 private:
  std::unique_ptr<game::AutoplayRun> run_;
};

// The window: real-time frames until it closes, --frames ticks have run, the
// replay has played or the script has ended.
class Windowed final : public RunMode {
 public:
  bool Begin(Session& session) override {
    // Tells Screenshots to draw with the SDL session the window already runs on, instead of
    // starting an offscreen one.
    session.screenshots().UseWindowSession();
    engine::platform::Window& window = *session.window();
    renderer_ = std::make_unique<engine::render::SdlRenderer>(window.renderer());
    engine::platform::LoopOptions loop;
    loop.max_ticks = session.settings().frames;
    loop.started = session.started();
    loop.redraw_unchanged = session.settings().redraw_unchanged;
    // A replay takes precedence: when a script is loaded as well, its end does not stop the loop.
    if (engine::input::ReplayPlayer* player = session.replay_player()) {
      // The replay plays; the player's own mouse and keys do not.
      window.set_player_input(false);
      loop.stop_when = [player] { return player->done(); };
    } else if (engine::input::ScriptDriver* script = session.script()) {
      // One tick after the script's end, so its last input is seen.
      engine::Engine& engine = session.engine();
      // The first check after the script ends stores the tick count, and the loop stops once the
      // count has passed it. If the end is seen at tick 120, the run goes on until ticks_run() is
      // at least 121.
      loop.stop_when = [this, script, &engine] {
        if (!script->done()) return false;
        if (!script_done_at_) script_done_at_ = engine.ticks_run();
        return engine.ticks_run() > *script_done_at_;
      };
    }
    frames_ = std::make_unique<engine::platform::WindowedFrames>(session.engine(), window, *renderer_,
                                                                 &session.overlay(), std::move(loop));
    return true;
  }
  bool Frame(Session& /*session*/) override { return frames_->Frame(); }
  void WaitForNextFrame(Session& /*session*/) override { frames_->WaitForNextFrame(); }
  int End(Session& session) override {
    // How the frames kept up, for anyone comparing machines or builds.
    if (frames_ && frames_->frames_drawn() > 0) {
      const auto spread = engine::debug::FrameStats::Recent();
      engine::log::Info(fmt::format("{} frames drawn; frame intervals (the last {}): median {:.1f} ms, "
                                    "95th percentile {:.1f} ms",
                                    frames_->frames_drawn(), spread.frames, spread.median * 1000.0,
                                    spread.p95 * 1000.0));
    }
    // The frames were built on the renderer, so they go first; both go before Session closes the
    // window.
    frames_.reset();
    renderer_.reset();
    return session.screenshots().failures() > 0 ? kExitScreenshotFailed : 0;
  }

 private:
  std::unique_ptr<engine::render::SdlRenderer> renderer_;
  std::unique_ptr<engine::platform::WindowedFrames> frames_;
  std::optional<std::uint64_t> script_done_at_;
};

}  // namespace

// The order of the tests settles combinations: self-play wins over everything, and a headless
// replay over a script. A replay or script without --headless falls through to the window, which
// handles both.
std::unique_ptr<RunMode> PickRunMode(const RunSettings& settings) {
  if (settings.autoplay > 0) return std::make_unique<Autoplay>();
  if (!settings.replay.empty() && settings.headless) return std::make_unique<HeadlessReplay>();
  if (settings.headless && !settings.script.empty()) return std::make_unique<HeadlessScript>();
  if (settings.headless) return std::make_unique<HeadlessFrames>();
  return std::make_unique<Windowed>();
}

std::optional<int> ForkJobs(RunSettings& settings) {
  // Worked out before the fork, so all games share one parent folder.
  const std::filesystem::path base =
      settings.data_dir.empty() ? engine::storage::DefaultDataFolder() : std::filesystem::path(settings.data_dir);
  game::AutoplayJobsResult jobs;
  const std::optional<game::AutoplayJob> job =
      game::ForkAutoplayJobs(settings.jobs, settings.seed.value_or(1), settings.autoplay, jobs);
  // No job means this is the starting process, with the games already over.
  if (!job) {
    if (!jobs.error.empty()) SayOnStderr(fmt::format("{}", jobs.error));
    std::printf("%s\n", jobs.Summary().c_str());
    return jobs.exit_code;
  }
  settings.seed = job->seed;
  settings.autoplay = job->bets;
  // Each game needs its own folder because Session locks the data folder and refuses one that is
  // already held. Index 0 under base "data" gives "data/job-1".
  settings.data_dir = (base / fmt::format("job-{}", job->index + 1)).string();
  if (job->index > 0) settings.screenshot.clear();  // one picture, from the first game
  // Marks this process as one of the games; Autoplay::End checks it to decide where the report
  // goes.
  settings.job = job;
  return std::nullopt;
}

}  // namespace app
