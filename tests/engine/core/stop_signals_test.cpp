#include "engine/core/stop_signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include "engine/core/engine.h"

namespace {

void (*CurrentHandler(int signal))(int) {
  struct sigaction found {};
  sigaction(signal, nullptr, &found);
  return found.sa_handler;
}

// A stop signal is a quit request that every loop sees, and the handler
// steps aside so that a second signal ends the process.
TEST(StopSignals, ASignalAsksEveryLoopToQuitOnce) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    std::signal(signal, SIG_DFL);
    engine::InstallStopSignals();
    engine::Engine engine;
    engine.RunTicks(3);
    EXPECT_EQ(engine.ticks_run(), 3U);
    EXPECT_FALSE(engine.quit_requested());

    std::raise(signal);
    EXPECT_EQ(engine::StopSignal(), signal);
    EXPECT_TRUE(engine.quit_requested());
    engine.RunTicks(3);
    EXPECT_EQ(engine.ticks_run(), 3U) << "no tick after the signal";
    EXPECT_EQ(CurrentHandler(signal), SIG_DFL) << "the next one ends the process";
    engine::ClearStopSignal();
    EXPECT_FALSE(engine.quit_requested());
  }
}

TEST(StopSignals, ASignalIgnoredFromTheStartStaysIgnored) {
  std::signal(SIGINT, SIG_IGN);
  engine::InstallStopSignals();
  EXPECT_EQ(CurrentHandler(SIGINT), SIG_IGN);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

}  // namespace
