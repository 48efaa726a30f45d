// GameMain.Save with its durable flush, against a bare SQLite upsert and
// commit of the same text with the same durability settings.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include <sqlite3.h>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/storage/preferences.h"
#include "bench/bench_store.h"
#include "game/app/game_setup.h"
#include "game/core/game_main.h"
#include "game/core/save_load_data.h"

namespace {

std::filesystem::path BenchDir(const char* name) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_GameMainSave(benchmark::State& state) {
  bench::BenchStore store("marble-bench-save-");
  engine::Engine engine;
  game::BuildMainScene(engine);
  for (std::uint16_t id = 1; id <= 20; ++id) {
    game::DollSave doll(id);
    doll.buy_date = "2026/12/22 下午 11:05:09";
    game::GameMain::Inst->AddDoll(doll);
  }
  for (auto _ : state) benchmark::DoNotOptimize(game::GameMain::Save());
  state.counters["bytes"] = static_cast<double>(game::SaveLoadData::ToJson(*game::GameMain::saveData).size());
}
BENCHMARK(BM_GameMainSave)->Unit(benchmark::kMicrosecond);

void BM_BareSqliteUpsertOfARecord(benchmark::State& state) {
  const auto dir = BenchDir("marble-bench-bare-");
  game::PlayerSaveData record;
  for (std::uint16_t id = 1; id <= 20; ++id) {
    record.dollSave.emplace_back(id);
    record.dollSave.back().buy_date = "2026/12/22 下午 11:05:09";
  }
  const std::string text = game::SaveLoadData::ToJson(record);
  sqlite3* db = nullptr;
  sqlite3_open((dir / "bare.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
               "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);", nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO kv(key,value) VALUES(?1,?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                     -1, &upsert, nullptr);
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(upsert, 1, "PlayerSaveJ", -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BareSqliteUpsertOfARecord)->Unit(benchmark::kMicrosecond);

}  // namespace
