#pragma once
// How many fixed ticks real time asks for. Real time piles up; each tick
// takes one tick length off. After a stall (a slow frame, a debugger) at most
// `max_catch_up` ticks run in one frame and the rest of the time is dropped,
// so a slow frame cannot make the next one slower still.
#include "engine/time/time.h"

namespace engine::platform {

class TickPacer {
 public:
  explicit TickPacer(double tick_seconds = Time::kTickSeconds, int max_catch_up = 4)
      : tick_(tick_seconds), max_(max_catch_up) {}

  // Adds `elapsed_seconds` of real time; returns the ticks to run now.
  int Advance(double elapsed_seconds) {
    if (elapsed_seconds > 0) pending_ += elapsed_seconds;
    int ticks = 0;
    while (pending_ >= tick_ && ticks < max_) {
      pending_ -= tick_;
      ++ticks;
    }
    if (ticks == max_ && pending_ >= tick_) pending_ = 0;  // drop what cannot be caught up
    return ticks;
  }
  // Forget the time that passed (after a pause), so it is not caught up.
  void Reset() { pending_ = 0; }
  double pending() const { return pending_; }

 private:
  double tick_;
  int max_;
  double pending_ = 0;
};

}  // namespace engine::platform
