// The crash test of saving: a child process saves the player record in a
// loop and is killed (SIGKILL) at random moments, or inside the store's own
// writes and syncs (before, after or halfway through one, by the preloaded
// fault shim). After each kill the store must open as it is (nothing moved
// aside), hold a record that reads back whole, and that record must be the
// last one the child saw saved or the one it was saving.
//
//   save_crash [--kills N] [--seed S] [--dir DIR]     the test (default 60 kills)
//   save_crash --saver DIR                             the child
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/reflect/json_binder.h"
#include "engine/storage/preferences.h"
#include "game/core/save_load_data.h"

#ifndef MARBLE_FAULT_SHIM
#error "MARBLE_FAULT_SHIM must name the fault shim library"
#endif

namespace {

namespace fs = std::filesystem;
using game::PlayerSaveData;
using game::SaveLoadData;

// Record n is told apart from every other by more than its counter: its size
// (0 to 39 dolls, one to three pages) and every doll's text follow from n, so
// a record put together from two saves does not pass for either.
void Shape(PlayerSaveData& data, std::int64_t n) {
  data.Record_CoinCount = n;
  data.Money = static_cast<std::int32_t>(n % 100000);
  data.dollSave.clear();
  for (int i = 0; i < n % 40; ++i) {
    game::DollSave doll(static_cast<std::uint16_t>(i + 1));
    doll.buy_date = fmt::format("{}:{}:{:080}", n, i, n * 31 + i);
    data.dollSave.push_back(std::move(doll));
  }
}

bool HasShape(const PlayerSaveData& data) {
  PlayerSaveData expected;
  Shape(expected, data.Record_CoinCount);
  return data.Money == expected.Money && data.dollSave == expected.dollSave;
}

std::unique_ptr<engine::storage::Preferences> OpenStore(const fs::path& dir, std::string* error) {
  return engine::storage::Preferences::Open(dir / "preferences.db", error);
}

// The child: loads the record, then saves the next one for ever, telling
// the parent each number once its save has returned durable. Every 25 saves
// it closes and reopens the store, so kills also land in the checkpoint at
// close and the recovery at open.
int Saver(const fs::path& dir) {
  engine::log::SetStderrEnabled(false);
  for (int round = 0;; ++round) {
    std::string error;
    auto store = OpenStore(dir, &error);
    if (!store) {
      std::fprintf(stderr, "saver: %s\n", error.c_str());
      return 3;
    }
    engine::storage::SetSharedPreferences(std::move(store));
    PlayerSaveData data = SaveLoadData::LoadDataJ();
    for (int i = 0; i < 25; ++i) {
      Shape(data, data.Record_CoinCount + 1);
      SaveLoadData::SaveDataJ(data);
      if (engine::storage::SharedPreferences()->pending_changes() != 0) return 4;
      const std::string line = fmt::format("{}\n", data.Record_CoinCount);
      if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 5;
    }
    engine::storage::SetSharedPreferences(nullptr);
  }
}

struct Kill {
  std::string how;    // "random", "before", "after", "half"
  long at = 0;        // the write or sync it died in (not for "random")
  int delay_ms = 0;   // "random": after how long
};

struct Outcome {
  bool killed = false;             // ended by SIGKILL, as meant
  std::int64_t last_confirmed = -1;  // the last number the child reported saved
};

Outcome RunChild(const fs::path& self, const fs::path& dir, const Kill& kill) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::setenv("LD_PRELOAD", MARBLE_FAULT_SHIM, 1);
    ::setenv("MARBLE_FAULT_FILE", "preferences.db", 1);
    // A sanitizer runtime would object to a library loaded before it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", fmt::format("{}{}verify_asan_link_order=0", asan ? asan : "", asan ? ":" : "").c_str(), 1);
    if (kill.how != "random") {
      ::setenv("MARBLE_FAULT_KILL_AT", std::to_string(kill.at).c_str(), 1);
      ::setenv("MARBLE_FAULT_KILL_HOW", kill.how.c_str(), 1);
    }
    ::execl(self.c_str(), self.c_str(), "--saver", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(out[1]);
  Outcome outcome;
  std::string text;
  const auto started = std::chrono::steady_clock::now();
  const auto deadline = started + (kill.how == "random" ? std::chrono::milliseconds(kill.delay_ms)
                                                        : std::chrono::milliseconds(20000));
  bool sent = false;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (!sent && now >= deadline) {
      ::kill(pid, SIGKILL);  // a child that never died in its writes is killed too, and counted as a failure
      sent = true;
    }
    const int wait_ms =
        sent ? 1000 : static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, wait_ms) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the child is gone
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && (kill.how == "random" || !sent);
  if (!outcome.killed && WIFEXITED(status))
    std::fprintf(stderr, "save_crash: the saver exited with %d instead of being killed\n", WEXITSTATUS(status));
  // Only whole lines count: a line cut by the kill was never finished.
  const auto end = text.rfind('\n');
  if (end != std::string::npos) {
    const auto start = text.rfind('\n', end - 1);
    outcome.last_confirmed = std::stoll(text.substr(start == std::string::npos ? 0 : start + 1, end));
  }
  return outcome;
}

// What the store holds now; a message when it is not a readable record.
std::string ReadStored(const fs::path& dir, std::int64_t* count) {
  std::string error;
  auto store = OpenStore(dir, &error);
  if (!store) return "the store cannot be opened: " + error;
  if (store->moved_aside()) return "the store was unusable and moved aside to " + store->moved_aside()->string();
  for (const auto& key : store->Keys())
    if (key.rfind(SaveLoadData::UNREADABLE_PREFIX, 0) == 0) return "the saver found an unreadable record: " + key;
  const auto text = store->GetString(SaveLoadData::SAVE_NAME_J);
  if (!text) {
    *count = 0;
    return {};
  }
  PlayerSaveData data;
  const auto report = engine::reflect::ReadJson(*text, data);
  if (!report.valid_json || !report.was_object || report.failed_members != 0) return "the record does not read back";
  if (!HasShape(data)) return fmt::format("record {} is not whole", data.Record_CoinCount);
  *count = data.Record_CoinCount;
  return {};
}

int Test(int kills, std::uint64_t seed, fs::path dir) {
  engine::log::SetStderrEnabled(false);
  const bool own_dir = dir.empty();
  if (own_dir) dir = fs::temp_directory_path() / fmt::format("save_crash-{}", ::getpid());
  fs::create_directories(dir);
  const fs::path self = fs::read_symlink("/proc/self/exe");
  std::mt19937_64 random(seed);
  const char* hows[] = {"before", "after", "half"};
  int failures = 0, not_killed = 0, in_writes = 0, done = 0;
  std::int64_t stored = 0;
  for (int k = 0; k < kills; ++k) {
    Kill kill;
    if (k % 2 == 0) {
      kill.how = "random";
      kill.delay_ms = static_cast<int>(random() % 60);
    } else {
      kill.how = hows[random() % 3];
      kill.at = static_cast<long>(1 + random() % 150);
      ++in_writes;
    }
    const Outcome outcome = RunChild(self, dir, kill);
    ++done;
    if (!outcome.killed) ++not_killed;
    const std::int64_t last = outcome.last_confirmed >= 0 ? outcome.last_confirmed : stored;
    std::int64_t now = -1;
    const std::string problem = ReadStored(dir, &now);
    const std::string what = kill.how == "random" ? fmt::format("kill {} after {} ms", k + 1, kill.delay_ms)
                                                  : fmt::format("kill {} {} write or sync {}", k + 1, kill.how, kill.at);
    if (!problem.empty()) {
      std::fprintf(stderr, "save_crash: %s: %s\n", what.c_str(), problem.c_str());
      ++failures;
      break;  // the store is no longer what the next kill should start from
    }
    if (now != last && now != last + 1) {
      std::fprintf(stderr, "save_crash: %s: the store holds record %lld; the last saved was %lld\n", what.c_str(),
                   static_cast<long long>(now), static_cast<long long>(last));
      ++failures;
    }
    stored = now;
  }
  std::printf("save_crash: %d kills (%d at random moments, %d inside the store's writes and syncs), seed %llu: "
              "%d unreadable or lost, %d not killed as planned; the last record is %lld\n",
              done, done - in_writes, in_writes, static_cast<unsigned long long>(seed), failures, not_killed,
              static_cast<long long>(stored));
  if (own_dir) fs::remove_all(dir);
  return failures == 0 && not_killed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int kills = 60;
  std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  fs::path dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--saver" && has_value) return Saver(argv[i + 1]);
    if (arg == "--kills" && has_value) kills = std::atoi(argv[++i]);
    else if (arg == "--seed" && has_value) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--dir" && has_value) dir = argv[++i];
    else {
      std::fprintf(stderr, "usage: save_crash [--kills N] [--seed S] [--dir DIR]\n");
      return 1;
    }
  }
  if (kills < 1) {
    std::fprintf(stderr, "save_crash: --kills takes a whole number from 1\n");
    return 1;
  }
  return Test(kills, seed, dir);
}
