#pragma once
// Owns the running routines of one scene and resumes them in start order.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/object.h"

namespace engine {

class Component;

class RoutineScheduler final : public RoutineRunner {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine at once up to its first wait. Returns its id, or 0 when
  // it finished (or failed) without waiting.
  std::uint64_t Start(Component& host, Routine routine);
  void Stop(std::uint64_t id);
  void StopAllOf(const Component& host);
  bool IsRunning(std::uint64_t id) const;
  std::size_t RunningCount() const;

  // The routine phase: resumes every routine whose wait has ended.
  void ResumeReady();
  // The end-of-frame phase: resumes routines waiting for the end of the frame.
  void ResumeEndOfFrame();

  // Used by the child awaiter: starts a child on the host of the running parent.
  std::uint64_t StartChild(const Routine::Handle& parent, Routine child) override;

 private:
  struct Entry {
    std::uint64_t id = 0;
    Ref<Component> host;
    Routine::Handle handle;
    bool finished = false;
  };

  bool IsReady(const Entry& entry, bool end_of_frame) const;
  // Resumes one entry; marks it finished when the coroutine is done.
  void Resume(Entry& entry);
  Entry* Find(std::uint64_t id);
  const Entry* Find(std::uint64_t id) const;
  void Collect();
  void Pass(bool end_of_frame);

  std::vector<std::unique_ptr<Entry>> entries_;  // stable addresses: routines start routines
  std::uint64_t next_id_ = 1;
};

}  // namespace engine
