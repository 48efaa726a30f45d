/*
 * Runs coroutines on behalf of host components. Start resumes a new routine at once, up to its
 * first wait; after that the two kinds of pass resume entries whose wait is met and whose host is
 * live. Stopping or finishing only marks an entry, and the Collect that ends each pass destroys
 * the marked handles, so a running routine can start or stop others.
 */
#include "engine/scene/routine_scheduler.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/time/time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
}

std::uint64_t RoutineScheduler::Start(Component& host, Routine routine) {
  if (!routine.valid()) return 0;
  auto entry = std::make_unique<Entry>();
  entry->id = next_id_++;
  entry->host = Ref<Component>(&host);
  entry->handle = routine.Release();
  entry->handle.promise().scheduler = this;
  entry->handle.promise().id = entry->id;
  // Resume may start further routines and so reallocate entries_; the Entry itself is on the heap
  // and stays put, so this pointer holds.
  Entry* raw = entry.get();
  entries_.push_back(std::move(entry));
  Resume(*raw);
  // A routine that ends in its first stretch gives 0, as an invalid one does.
  return raw->finished ? 0 : raw->id;
}

std::uint64_t RoutineScheduler::StartChild(const Routine::Handle& parent, Routine child) {
  const Entry* parent_entry = Find(parent.promise().id);
  if (!parent_entry) return 0;
  Component* host = parent_entry->host.get();
  if (!host) return 0;
  return Start(*host, std::move(child));
}

void RoutineScheduler::Stop(std::uint64_t id) {
  // Marks only: a routine may stop itself, and destroying the handle here would free the frame it
  // is running in.
  if (Entry* e = Find(id)) e->finished = true;
}

void RoutineScheduler::StopAllOf(const Component& host) {
  for (auto& e : entries_)
    if (e->host.id() == host.object_id()) e->finished = true;
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
  const Entry* e = Find(id);
  return e && !e->finished;
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->finished; }));
}

RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) {
  for (auto& e : entries_)
    if (e->id == id) return e.get();
  return nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) const {
  for (const auto& e : entries_)
    if (e->id == id) return e.get();
  return nullptr;
}

bool RoutineScheduler::IsReady(const Entry& e, bool end_of_frame) const {
  const WaitState& w = e.handle.promise().wait;
  if (end_of_frame) return w.kind == WaitKind::EndOfFrame;
  switch (w.kind) {
    case WaitKind::None: return true;
    // The tick test holds even a zero wait to a later tick; the slack absorbs rounding, so a Now
    // of 0.9999999999999999 meets an until of 1.0.
    case WaitKind::Seconds: return Time::Frame() > w.since_tick && Time::Now() + 1e-9 >= w.until;
    case WaitKind::Frame: return Time::Frame() > w.since_tick;
    case WaitKind::EndOfFrame: return false;
    case WaitKind::Transfer: return !w.transfer || w.transfer->IsDone();
    case WaitKind::Child: {
      const Entry* child = Find(w.child);
      // A child stands behind its parent in entries_, so when it ends during a pass the parent
      // goes on in the next at the earliest. Collect has removed the child by then, hence not
      // found means done.
      return !child || child->finished;
    }
  }
  return true;
}

void RoutineScheduler::Resume(Entry& e) {
  e.handle.promise().wait = {};
  e.handle.resume();
  if (e.handle.done()) {
    e.finished = true;
    if (auto error = e.handle.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& ex) {
        log::Exception(fmt::format("routine failed: {}", ex.what()));
      } catch (...) {
        log::Exception("routine failed with an unknown exception");
      }
    }
  }
}

void RoutineScheduler::Pass(bool end_of_frame) {
  // Routines started during this pass ran already; they wait for the next one.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (e.finished) continue;
    Component* host = e.host.get();
    if (!host) {
      e.finished = true;  // the host is gone: so is the routine, without resuming
      continue;
    }
    if (!host->IsActiveAndEnabled()) continue;  // paused while its host is inactive
    if (IsReady(e, end_of_frame)) Resume(e);
  }
  Collect();
}

void RoutineScheduler::ResumeReady() { Pass(false); }
void RoutineScheduler::ResumeEndOfFrame() { Pass(true); }

void RoutineScheduler::Collect() {
  // Partitioned rather than removed: the dead entries must stay intact until their handles are
  // destroyed, and the others keep their start order.
  auto dead = std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->finished; });
  for (auto it = dead; it != entries_.end(); ++it)
    if ((*it)->handle) (*it)->handle.destroy();
  entries_.erase(dead, entries_.end());
}

}  // namespace engine
