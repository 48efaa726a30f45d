// The soak run: the self-playing bot for a long run of ticks, with the
// process's memory watched. After the warm-up (the stage built, the caches
// filled, the allocator's arenas grown) memory must stay flat:
//   - the peak resident size at the end is within 10 % of the peak after warm-up;
//   - the heap in use at the end is no more than the heap in use after warm-up
//     plus a small allowance, which a leak of a few hundred bytes a bet exceeds
//     even in a short run.
//
//   marble_soak [--ticks N] [--warmup W] [--stage K] [--seed S]
//   (default 60000 ticks, warm-up a tenth of them; README gives the long run)
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/storage/preferences.h"
#include "game/app/autoplay.h"
#include "game/app/game_setup.h"
#include "game/core/game_main.h"
#include "tests/support/test_support.h"

namespace {

// "VmHWM:  123456 kB" -> bytes.
std::size_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      std::size_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
    status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return 0;
}

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

struct Sample {
  std::uint64_t ticks = 0;
  std::size_t peak = 0;
  std::size_t heap = 0;
};

// Watches memory at every checkpoint and ends the run at `ticks`.
class Watch final : public engine::TickSystem {
 public:
  Watch(engine::Engine& engine, std::uint64_t ticks, std::uint64_t warmup)
      : engine_(engine), ticks_(ticks), warmup_(warmup), every_(std::max<std::uint64_t>(ticks / 10, 1)) {}
  void Tick(float) override {
    ++run_;
    if (run_ == warmup_) warm_ = Take("after warm-up");
    if (run_ % every_ == 0) Take("");
    if (run_ >= ticks_) {
      end_ = Take("at the end");
      engine_.RequestQuit();
    }
  }
  const Sample& warm() const { return warm_; }
  const Sample& end() const { return end_; }

 private:
  Sample Take(const char* what) {
    const Sample s{run_, PeakResidentBytes(), HeapInUse()};
    std::printf("soak: %9llu ticks: peak resident %7.1f MB, heap in use %7.1f MB %s\n",
                static_cast<unsigned long long>(s.ticks), s.peak / 1048576.0, s.heap / 1048576.0, what);
    std::fflush(stdout);
    return s;
  }
  engine::Engine& engine_;
  std::uint64_t ticks_, warmup_, every_, run_ = 0;
  Sample warm_, end_;
};

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t ticks = 60000, warmup = 0, seed = 1;
  int stage = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    const std::uint64_t value = std::strtoull(argv[i + 1], nullptr, 10);
    if (arg == "--ticks") ticks = value;
    else if (arg == "--warmup") warmup = value;
    else if (arg == "--seed") seed = value;
    else if (arg == "--stage") stage = static_cast<int>(value);
    else {
      std::fprintf(stderr, "usage: marble_soak [--ticks N] [--warmup W] [--stage K] [--seed S]\n");
      return 1;
    }
  }
  if (warmup == 0) warmup = ticks / 10;
  if (ticks < 10 || warmup >= ticks || stage < 1 || stage > 8) {
    std::fprintf(stderr, "marble_soak: needs --ticks of 10 or more, a --warmup below it and a --stage from 1 to 8\n");
    return 1;
  }
  // The machine logs every pin; nothing here reads it, and it would only be memory or disk.
  engine::log::SetStderrMinimum(engine::log::Severity::Error);
  testing_support::TempDir dir;
  std::string error;
  auto prefs = engine::storage::Preferences::Open(dir.path() / "preferences.db", &error);
  if (!prefs) {
    std::fprintf(stderr, "marble_soak: %s\n", error.c_str());
    return 1;
  }
  engine::storage::SetSharedPreferences(std::move(prefs));

  Sample warm, end;
  game::AutoplayReport report;
  {
    engine::Engine engine;
    if (!game::BuildMainScene(engine)) return 7;
    Watch watch(engine, ticks, warmup);
    engine.AddSystem(engine::Phase::EndOfFrame, &watch);
    game::AutoplayOptions play;
    play.bets = std::numeric_limits<std::int64_t>::max();
    play.stage = stage;
    play.seed = seed;
    report = game::RunAutoplay(engine, play);
    engine.RemoveSystem(&watch);
    engine.Quit();
    warm = watch.warm();
    end = watch.end();
  }
  engine::storage::SetSharedPreferences(nullptr);
  game::GameMain::saveData.reset();
  if (report.no_main_screen || end.ticks < ticks) {
    std::fprintf(stderr, "marble_soak: the run ended early%s\n", report.no_main_screen ? ": no main screen" : "");
    return 1;
  }

  // Room for the allocator's own bookkeeping and what a long run's growing
  // totals take (longer number texts). The flat run grows a few KB in a
  // million ticks; the script driver that kept its commands grew 1.4 KB a
  // bet, 1.4 MB in the 300,000 ticks CI runs.
  constexpr std::size_t kHeapAllowance = 256 * 1024;
  const double peak_growth = static_cast<double>(end.peak) / static_cast<double>(warm.peak) - 1.0;
  const long long heap_growth = static_cast<long long>(end.heap) - static_cast<long long>(warm.heap);
  std::printf("soak: %lld bets in %llu ticks, %.0f ticks per second; after warm-up the peak grew %.1f %% and the heap "
              "in use %+lld bytes (%+.1f a bet)\n",
              static_cast<long long>(report.bets), static_cast<unsigned long long>(end.ticks),
              report.seconds > 0 ? static_cast<double>(report.ticks) / report.seconds : 0.0, peak_growth * 100.0,
              heap_growth, report.bets > 0 ? static_cast<double>(heap_growth) / static_cast<double>(report.bets) : 0.0);
  bool ok = true;
  if (peak_growth > 0.10) {
    std::fprintf(stderr, "marble_soak: the peak resident size grew %.1f %% after warm-up (10 %% allowed)\n",
                 peak_growth * 100.0);
    ok = false;
  }
  if (heap_growth > static_cast<long long>(kHeapAllowance)) {
    std::fprintf(stderr, "marble_soak: the heap in use grew %lld bytes after warm-up (%zu allowed)\n", heap_growth,
                 kHeapAllowance);
    ok = false;
  }
  return ok ? 0 : 1;
}
