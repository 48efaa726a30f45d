#pragma once
// A fresh preference store in a temporary folder for as long as it lives, so
// a benchmark's start-up reads and writes a real database, not the
// developer's saves. Quiet on stderr meanwhile.
#include <filesystem>
#include <random>
#include <string>

#include "engine/log/log.h"
#include "engine/storage/preferences.h"
#include "game/core/game_main.h"

namespace bench {

class BenchStore {
 public:
  explicit BenchStore(const std::string& name = "marble-bench-") {
    engine::log::SetStderrEnabled(false);
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / (name + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    std::string error;
    engine::storage::SetSharedPreferences(engine::storage::Preferences::Open(dir_ / "preferences.db", &error));
  }
  ~BenchStore() {
    engine::storage::SetSharedPreferences(nullptr);
    game::GameMain::saveData.reset();
    std::filesystem::remove_all(dir_);
    engine::log::SetStderrEnabled(true);
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;

 private:
  std::filesystem::path dir_;
};

}  // namespace bench
