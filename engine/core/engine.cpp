#include "engine/core/engine.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/time/time.h"

namespace engine {

Engine::Engine() : scene_(std::make_unique<Scene>()), templates_(std::make_unique<Templates>(*scene_)) {
  Time::Reset();
  Input::Reset();
  current_ = this;
}

Engine::~Engine() {
  scene_->Shutdown();
  for (auto& list : systems_) list.clear();
  while (!owned_systems_.empty()) owned_systems_.pop_back();  // last added goes first
  if (current_ == this) current_ = nullptr;
}

void Engine::AddSystem(Phase phase, TickSystem* system) {
  systems_[static_cast<std::size_t>(phase)].push_back(system);
}

void Engine::RemoveSystem(TickSystem* system) {
  for (auto& list : systems_) {
    if (passes_running_ == 0) {
      std::erase(list, system);
      continue;
    }
    for (TickSystem*& s : list) {
      if (s != system) continue;
      s = nullptr;
      removed_while_running_ = true;
    }
  }
}

void Engine::RunSystems(Phase phase, float dt) {
  // A system may add or remove systems while it runs: by index, up to the
  // ones there were when the pass began.
  auto& list = systems_[static_cast<std::size_t>(phase)];
  ++passes_running_;
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i)
    if (TickSystem* s = list[i]) s->Tick(dt);
  if (--passes_running_ == 0 && removed_while_running_) {
    for (auto& l : systems_) std::erase(l, nullptr);
    removed_while_running_ = false;
  }
}

void Engine::Command(const std::string& command) {
  InputEvent e;
  e.kind = InputEventKind::Command;
  e.text = command;
  Input::Observe(e);
  if (command_handler_) command_handler_(command);
}

void Engine::Tick() {
  Time::BeginTick();
  const float dt = Time::DeltaTime();

  // 1. input
  for (const InputEvent& e : Input::BeginTick()) {
    if (e.kind == InputEventKind::QuitRequest) {
      quit_requested_ = true;
    } else if (e.kind == InputEventKind::Command) {
      // A replay plays a recorded command here, first in its tick.
      if (command_handler_) command_handler_(e.text);
    } else {
      const bool gained = e.kind == InputEventKind::FocusGained;
      if (gained != focused_) {
        focused_ = gained;
        scene_->BroadcastFocus(gained);
      }
    }
  }
  if (Input::AnyKeyPressed()) scene_->WakeKeySleepers();
  RunSystems(Phase::Input, dt);

  // 2. per-frame hooks
  scene_->RunStarts();
  RunSystems(Phase::Update, dt);
  scene_->RunUpdates();

  // 3. routines: the systems of this phase first (the HTTP poll), so that a
  // routine waiting on a transfer that has just ended goes on in this tick
  RunSystems(Phase::Routines, dt);
  scene_->routines().ResumeReady();

  // 4. physics (the world steps and then hands out its events)
  RunSystems(Phase::Physics, dt);

  // 5. tweens
  RunSystems(Phase::Tweens, dt);

  // 6. end of frame
  scene_->routines().ResumeEndOfFrame();
  RunSystems(Phase::EndOfFrame, dt);
  scene_->FlushDestroys();

  ++ticks_run_;
}

void Engine::RunTicks(int count) {
  for (int i = 0; i < count && !quit_requested(); ++i) Tick();
}

void Engine::Quit() {
  if (has_quit_) return;
  has_quit_ = true;
  scene_->BroadcastQuit();
  scene_->FlushDestroys();
}

}  // namespace engine
