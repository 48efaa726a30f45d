#pragma once
// One run of the game, driven a frame at a time. The session owns what a run
// owns: the data folder and its store, the log, the window (or nothing, when
// headless) and the audio device, the engine with its scene, the debug
// overlays, the replay being recorded or played and the input script. What a
// frame is depends on the run mode it is given (app/run_modes.h): a headless
// tick, a self-play step, or one windowed pump, ticks, draw and present.
//
// The host owns the loop, so a desktop and a browser drive the same code:
//
//   Session session(settings, PickRunMode(settings), started);
//   if (session.Start())
//     while (session.Frame()) session.WaitForNextFrame();
//   return session.Finish();
//
// A browser calls Frame() from its animation callback instead (the display
// paces it) and Finish() once Frame() has said stop. Nothing blocks inside
// Frame(); WaitForNextFrame() is the desktop's real-time pacing, one call
// per frame.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/run_settings.h"

namespace engine {
class Engine;
namespace debug {
class Overlay;
}
namespace input {
class ScriptDriver;
class ReplayPlayer;
struct Replay;
}  // namespace input
namespace platform {
class Window;
}
}  // namespace engine

namespace app {

class RunMode;
class Screenshots;

class Session {
 public:
  // `started`: when the program started, for the start-up figures in the log;
  // `launch_shown`: when the launcher's picture was presented, if it showed one.
  Session(RunSettings settings, std::unique_ptr<RunMode> mode, std::chrono::steady_clock::time_point started,
          std::optional<std::chrono::steady_clock::time_point> launch_shown = std::nullopt);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Reads the replay and the script, opens the data folder, the log and the
  // store, the window and the audio device, builds the scene and hands it to
  // the run mode. False when there is nothing to run (the reason is printed;
  // Finish() gives the exit code).
  bool Start();
  // One frame of the run mode; false once the run is over.
  bool Frame();
  // The desktop's pacing between two frames: waits out the rest of the frame
  // the game asked for, or, while the window is minimised, for an event. A
  // host whose display paces it (a browser) does not call it.
  void WaitForNextFrame();
  // The one quit path, for a finished run, a closed window and a stop signal
  // alike: the game quits as the player would, the replay is written or
  // checked, the store is flushed, the window, audio and SDL close. Returns
  // the exit code. Call it once, whether Start() succeeded or not.
  int Finish();

  // For the run modes.
  const RunSettings& settings() const { return settings_; }
  engine::Engine& engine() { return *engine_; }
  engine::debug::Overlay& overlay() { return *overlay_; }
  engine::platform::Window* window() { return window_.get(); }  // null when headless
  engine::input::ScriptDriver* script() { return script_.get(); }
  engine::input::ReplayPlayer* replay_player() { return player_.get(); }
  Screenshots& screenshots() { return *shots_; }
  std::chrono::steady_clock::time_point started() const { return started_; }
  // A headless tick, counted as one frame of the tick's length for the
  // frame-rate overlays; held to real time while a download is in flight.
  void TickCounted();

 private:
  struct Parts;
  bool OpenStorage();
  void RemoveScratchData();
  void AppendVisibleTexts(const std::string& file);
  bool OpenWindowAndAudio();
  void BuildEngine();
  void WriteRecording();
  void CheckReplay();
  void CloseDevices();

  RunSettings settings_;
  std::unique_ptr<RunMode> mode_;
  std::chrono::steady_clock::time_point started_;
  std::optional<std::chrono::steady_clock::time_point> launch_shown_;
  int code_ = 0;
  bool began_ = false;     // the run mode's Begin ran: its End runs in Finish
  bool finished_ = false;

  std::unique_ptr<Parts> parts_;  // the replay and the script's text, the SDL lifetime, ...
  std::unique_ptr<engine::platform::Window> window_;
  std::unique_ptr<engine::debug::Overlay> overlay_;  // outlives the scene that draws with it
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::input::ReplayPlayer> player_;
  std::unique_ptr<Screenshots> shots_;
  std::unique_ptr<engine::input::ScriptDriver> script_;
};

}  // namespace app
