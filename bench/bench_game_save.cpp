// GameMain.Save with its durable flush, against a bare SQLite upsert and
// commit of the same text with the same settings (WAL, synchronous=FULL).
// The record changes before every save on both sides, so each iteration is
// a commit that has to reach the disk (check with
// `strace -f -c -e trace=fdatasync,fsync marble_bench --benchmark_filter=Save`:
// one fdatasync of the log per commit on both sides).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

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

// The record both sides save: 20 dolls bought, about 1.4 KB of JSON.
void AddDolls(std::vector<game::DollSave>& dolls) {
  for (std::uint16_t id = 1; id <= 20; ++id) {
    dolls.emplace_back(id);
    dolls.back().buy_date = "2026/12/22 下午 11:05:09";
  }
}

void BM_GameMainSave(benchmark::State& state) {
  bench::BenchStore store("marble-bench-save-");
  engine::Engine engine;
  game::BuildMainScene(engine);
  std::vector<game::DollSave> dolls;
  AddDolls(dolls);
  for (const auto& doll : dolls) game::GameMain::Inst->AddDoll(doll);
  std::int32_t money = 0;
  for (auto _ : state) {
    game::GameMain::saveData->Money = ++money;  // a new record every time: a real commit
    benchmark::DoNotOptimize(game::GameMain::Save());
  }
  state.counters["bytes"] = static_cast<double>(game::SaveLoadData::ToJson(*game::GameMain::saveData).size());
}
BENCHMARK(BM_GameMainSave)->Unit(benchmark::kMicrosecond);

void BM_BareSqliteUpsertOfARecord(benchmark::State& state) {
  const auto dir = BenchDir("marble-bench-bare-");
  // The game's own texts of the same record with the coins counting up, made
  // before the clock runs: this side pays only for SQLite.
  game::PlayerSaveData record;
  AddDolls(record.dollSave);
  std::vector<std::string> texts;
  for (std::int32_t money = 1; money <= 1024; ++money) {
    record.Money = money;
    texts.push_back(game::SaveLoadData::ToJson(record));
  }
  sqlite3* db = nullptr;
  sqlite3_open((dir / "bare.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
               "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);", nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO kv(key,value) VALUES(?1,?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                     -1, &upsert, nullptr);
  std::size_t n = 0;
  for (auto _ : state) {
    const std::string& text = texts[n++ % texts.size()];
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(upsert, 1, "PlayerSaveJ", -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError("commit failed");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(texts.front().size());
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BareSqliteUpsertOfARecord)->Unit(benchmark::kMicrosecond);

}  // namespace
