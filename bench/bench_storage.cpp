// What a save costs: the player record (about 2 KB of JSON) written to the
// preference store and flushed, against a bare SQLite upsert and commit of
// the same text with the same durability settings (WAL, synchronous=FULL),
// and the same with the rollback journal for comparison.
//
// The database lives under $TMPDIR (default /tmp): point TMPDIR at the disk
// the data folder is on, since a RAM-backed /tmp makes every sync free.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/storage/preferences.h"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "marble-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string RecordText(int64_t round) {
  std::string text = fmt::format("{{\"UID\":0,\"Money\":{},\"dollSave\":[", round);
  while (text.size() < 2030) text += fmt::format("{{\"id\":{},\"buy_date\":\"2024/5/1 15:04:05\"}},", text.size());
  text.back() = ']';
  text += "}";
  return text;
}

void BM_PreferenceWrite2KbAndFlush(benchmark::State& state) {
  BenchFolder folder;
  std::string error;
  auto store = engine::storage::Preferences::Open(folder.path() / "preferences.db", &error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  int64_t round = 0;
  for (auto _ : state) {
    store->SetString("PlayerSaveJ", RecordText(++round));
    if (!store->Flush()) {
      state.SkipWithError("flush failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * 2048);
}
BENCHMARK(BM_PreferenceWrite2KbAndFlush)->Unit(benchmark::kMicrosecond);

void SqliteUpsertCommit(benchmark::State& state, const char* journal_mode) {
  BenchFolder folder;
  sqlite3* db = nullptr;
  if (sqlite3_open((folder.path() / "bare.db").c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("open failed");
    sqlite3_close(db);
    return;
  }
  const std::string setup = fmt::format(
      "PRAGMA journal_mode={}; PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);",
      journal_mode);
  sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     -1, &upsert, nullptr);
  int64_t round = 0;
  for (auto _ : state) {
    const std::string text = RecordText(++round);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(upsert, 1, "PlayerSaveJ", -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    if (rc != SQLITE_DONE || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * 2048);
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}

void BM_SqliteUpsertCommit2Kb_Wal(benchmark::State& state) { SqliteUpsertCommit(state, "WAL"); }
BENCHMARK(BM_SqliteUpsertCommit2Kb_Wal)->Unit(benchmark::kMicrosecond);

void BM_SqliteUpsertCommit2Kb_RollbackJournal(benchmark::State& state) { SqliteUpsertCommit(state, "DELETE"); }
BENCHMARK(BM_SqliteUpsertCommit2Kb_RollbackJournal)->Unit(benchmark::kMicrosecond);

}  // namespace
