#include "engine/platform/tick_pacer.h"

#include <gtest/gtest.h>

namespace {

using engine::platform::TickPacer;

TEST(TickPacer, RunsTheTicksRealTimeAsksForAndDropsWhatItCannotCatchUp) {
  constexpr double kTick = 1.0 / 60.0;
  struct Step {
    double elapsed;
    int ticks;
  };
  TickPacer pacer(kTick, 4);
  // Half a tick waits; the second half completes it; a 144 Hz display
  // runs a tick every second or third frame; a stall runs four and forgets the rest.
  for (const Step s : {Step{kTick * 0.5, 0}, Step{kTick * 0.5, 1}, Step{1 / 144.0, 0}, Step{1 / 144.0, 0},
                       Step{1 / 144.0, 1}, Step{2.0, 4}, Step{kTick * 0.5, 0}, Step{kTick * 0.6, 1}}) {
    EXPECT_EQ(pacer.Advance(s.elapsed), s.ticks) << s.elapsed;
  }
  pacer.Advance(kTick * 0.9);
  pacer.Reset();
  EXPECT_EQ(pacer.Advance(kTick * 0.2), 0);
  EXPECT_EQ(pacer.Advance(-1), 0);
}

}  // namespace
