/*
 * Records in a suspended routine's promise what it waits for; apart from starting a child, nothing
 * is run from here.
 */
#include "engine/routine/routine.h"

#include "engine/time/time.h"

namespace engine {

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& w = h.promise().wait;
  // Resetting first clears what an earlier wait left behind, including its hold on a transfer.
  w = {};
  w.kind = WaitKind::Seconds;
  w.until = Time::Now() + seconds;
  w.since_tick = Time::Frame();
}

void WaitFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& w = h.promise().wait;
  w = {};
  w.kind = WaitKind::Frame;
  w.since_tick = Time::Frame();
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& w = h.promise().wait;
  w = {};
  w.kind = WaitKind::EndOfFrame;
  w.since_tick = Time::Frame();
}

void WaitTransfer::await_suspend(Routine::Handle h) const noexcept {
  auto& w = h.promise().wait;
  w = {};
  w.kind = WaitKind::Transfer;
  w.transfer = transfer;
}

bool Routine::ChildAwaiter::await_suspend(Routine::Handle parent) {
  RoutineRunner* scheduler = parent.promise().scheduler;
  if (!scheduler) return false;  // not hosted: nothing can resume the parent
  child_id = scheduler->StartChild(parent, std::move(child));
  if (child_id == 0) return false;  // the child finished at once
  // Written only after StartChild returns, since the id is not known before. Returning false above
  // lets the parent go on at once without a wait recorded.
  auto& w = parent.promise().wait;
  w = {};
  w.kind = WaitKind::Child;
  w.child = child_id;
  return true;
}

}  // namespace engine
