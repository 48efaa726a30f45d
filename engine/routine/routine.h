#pragma once
// Routines: C++20 coroutines hosted by a component and ended with it.
//
//   engine::Routine Blink(Lamp* self) {
//     for (;;) { self->Toggle(); co_await engine::WaitSeconds{0.1F}; }
//   }
//   component.StartRoutine(Blink(this));
//
// A routine runs at once up to its first wait. The engine resumes waiting
// routines once per tick in the routine phase (end-of-frame waits in the
// end-of-frame phase). A wait of seconds counts game time and never ends in
// the tick it began, so even a wait of 0 resumes on a later tick.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "engine/routine/transfer.h"

namespace engine {

class RoutineRunner;

enum class WaitKind { None, Seconds, Frame, EndOfFrame, Transfer, Child };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;              // Seconds: game time to resume at
  std::uint64_t since_tick = 0;  // the tick in which the wait began
  std::shared_ptr<const Transfer> transfer;
  std::uint64_t child = 0;  // Child: routine id being waited on
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    std::exception_ptr error;
    RoutineRunner* scheduler = nullptr;
    std::uint64_t id = 0;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it as a child on the same host; the parent goes
  // on after the child has finished.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// What resumes routines (the scene's RoutineScheduler). A routine that awaits
// a child starts it through here, on the parent's own host.
class RoutineRunner {
 public:
  // The child's id, or 0 when it finished at once (or the parent is gone).
  virtual std::uint64_t StartChild(const Routine::Handle& parent, Routine child) = 0;

 protected:
  ~RoutineRunner() = default;
};

// Waits. Each one fills the promise's wait state; the scheduler decides.
struct WaitSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// GCC 12 destroys an aggregate temporary made inside a co_await expression
// twice: as an aggregate, `co_await WaitTransfer{t}` dropped the transfer's
// count twice and freed it under its owner (AddressSanitizer finds it in the
// routine tests). With a constructor the temporary is destroyed once; a named
// awaiter is safe either way:
//   const engine::WaitTransfer arrived{transfer};
//   co_await arrived;
struct WaitTransfer {
  explicit WaitTransfer(std::shared_ptr<const Transfer> t) : transfer(std::move(t)) {}
  std::shared_ptr<const Transfer> transfer;
  bool await_ready() const noexcept { return !transfer || transfer->IsDone(); }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct Routine::ChildAwaiter {
  Routine child;
  std::uint64_t child_id = 0;
  bool await_ready() const noexcept { return !child.valid(); }
  bool await_suspend(Routine::Handle parent);
  void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

}  // namespace engine
