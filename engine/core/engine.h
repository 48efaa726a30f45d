#pragma once
// The engine: one scene, the fixed tick and its phase order. This file is the
// one place where the order of a frame is written down; headless and windowed
// runs share it.
//
//   1. input       queued touches, keys and focus changes become this tick's state
//   2. per-frame   OnStart of newly live components, then OnUpdate in update
//                  order (the controller first)
//   3. routines    the phase's systems (the HTTP poll), then the routines whose
//                  waits for seconds, a frame or a transfer have ended
//   4. physics     fixed sub-steps, then contact and trigger events handed to
//                  components in a deterministic order, after the step
//   5. tweens
//   6. end of frame  end-of-frame waits, deferred destroys
//   7. render      windowed or screenshot only; it only reads the scene
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/stop_signals.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"

namespace engine {

enum class Phase { Input, Update, Routines, Physics, Tweens, EndOfFrame };

// A backend or subsystem that runs in one phase of every tick (the physics
// world, the tween runner, the UI event dispatch after input).
class TickSystem {
 public:
  virtual ~TickSystem() = default;
  virtual void Tick(float delta_seconds) = 0;
};

class Engine {
 public:
  Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  static Engine* Current() { return current_; }

  Scene& scene() { return *scene_; }
  Templates& templates() { return *templates_; }

  // Systems run in the order they were added within their phase. The engine
  // does not own them.
  void AddSystem(Phase phase, TickSystem* system);
  void RemoveSystem(TickSystem* system);
  // The same for a system the engine keeps until it is destroyed, after the
  // scene (whose components may still talk to it while they are torn down).
  template <class T>
  T& OwnSystem(Phase phase, std::unique_ptr<T> system) {
    T& ref = *system;
    owned_systems_.push_back(std::move(system));
    AddSystem(phase, &ref);
    return ref;
  }

  // One fixed tick: phases 1 to 6.
  void Tick();
  void RunTicks(int count);
  std::uint64_t ticks_run() const { return ticks_run_; }

  // The application's quit: every component's OnQuit, once. A quit request
  // from input (the window closing) or a stop signal (SIGINT, SIGTERM) sets
  // quit_requested() for the loop.
  void Quit();
  bool quit_requested() const { return quit_requested_ || StopSignal() != 0; }
  void RequestQuit() { quit_requested_ = true; }
  bool has_quit() const { return has_quit_; }

  bool focused() const { return focused_; }

  // Commands (InputEventKind::Command): instructions from the program driving
  // the game, carried out by one handler the game installs. Command() carries
  // one out now, between two ticks, and hands it to the input observer as the
  // first event of the next tick, which is where a replay plays it again.
  using CommandHandler = std::function<void(const std::string& command)>;
  void SetCommandHandler(CommandHandler handler) { command_handler_ = std::move(handler); }
  void Command(const std::string& command);

 private:
  void RunSystems(Phase phase, float dt);

  static inline Engine* current_ = nullptr;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Templates> templates_;
  static constexpr std::size_t kPhases = static_cast<std::size_t>(Phase::EndOfFrame) + 1;
  // Each phase's systems in the order they were added. While a phase runs, a
  // removed system leaves a null behind (skipped, dropped after the pass) and
  // an added one waits for the next pass, so nothing is copied per tick.
  std::array<std::vector<TickSystem*>, kPhases> systems_;
  int passes_running_ = 0;
  bool removed_while_running_ = false;
  std::vector<std::unique_ptr<TickSystem>> owned_systems_;
  std::uint64_t ticks_run_ = 0;
  bool quit_requested_ = false;
  bool has_quit_ = false;
  bool focused_ = true;
  CommandHandler command_handler_;
};

}  // namespace engine
