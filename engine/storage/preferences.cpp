#include "engine/storage/preferences.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/log/log.h"
#include "engine/storage/durable_writes.h"
#include "engine/storage/file_ops.h"

namespace engine::storage {
namespace {

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Codes that say the file itself is unusable, as opposed to the folder, a
// lock or the disk: only these send the file aside.
bool MeansUnusableFile(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite reports a full disk as SQLITE_FULL on some paths and as a plain
// "disk I/O error" on others (a write or a sync that failed with ENOSPC):
// a player needs to hear that the disk is full, and which one.
std::optional<std::string> FullDisk(sqlite3* db, int code, const std::filesystem::path& file) {
  const int primary = code & 0xff;
  const int system = db ? sqlite3_system_errno(db) : 0;
  if (primary != SQLITE_FULL && !(primary == SQLITE_IOERR && (system == ENOSPC || system == EDQUOT)))
    return std::nullopt;
  std::error_code ec;
  const auto space = std::filesystem::space(file.parent_path().empty() ? "." : file.parent_path(), ec);
  return ec ? fmt::format("the disk holding {} is full", file.parent_path().string())
            : fmt::format("the disk holding {} is full ({} bytes free)", file.parent_path().string(), space.available);
}

std::string Describe(sqlite3* db, int code) {
  if (db) {
    if (const char* name = sqlite3_db_filename(db, "main"); name && *name)
      if (auto full = FullDisk(db, code, name)) return *full;
  }
  const std::string_view general = sqlite3_errstr(code);
  const std::string_view specific = db ? sqlite3_errmsg(db) : general;
  if (specific == general) return std::string(general);
  return fmt::format("{} ({})", specific, general);
}

// The integrity check's report spans lines; the log wants one.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// Runs `sql`, handing each row's first column to `on_row`.
int Exec(sqlite3* db, const char* sql, const std::function<void(const char*)>& on_row = {}) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (on_row) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      on_row(text ? text : "");
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Whether the file holds our layout, or nothing yet: one table kv(key TEXT
// PRIMARY KEY, value TEXT NOT NULL) and its key index. Anything else (other
// tables, views, triggers, other columns) is someone else's database. Reads
// only. `problem` stays empty for a usable layout.
int CheckLayout(sqlite3* db, std::string* problem) {
  std::vector<std::string> others;
  bool has_kv = false;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_schema", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    const std::string t = type ? type : "", n = name ? name : "";
    if (t == "table" && n == "kv") has_kv = true;
    else if (!(t == "index" && n == "sqlite_autoindex_kv_1")) others.push_back(fmt::format("{} \"{}\"", t, n));
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return rc;
  if (!others.empty()) {
    *problem = fmt::format("it holds {}", fmt::join(others, ", "));
    return SQLITE_OK;
  }
  if (!has_kv) return SQLITE_OK;  // an empty database: the table is made below

  // cid, name, type, notnull, dflt_value, pk
  std::vector<std::string> columns;
  rc = sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
    columns.push_back(fmt::format("{} {}{}{}", name ? name : "", type ? type : "",
                                  sqlite3_column_int(stmt, 3) != 0 ? " NOT NULL" : "",
                                  sqlite3_column_int(stmt, 5) != 0 ? " PRIMARY KEY" : ""));
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return rc;
  const std::vector<std::string> ours = {"key TEXT PRIMARY KEY", "value TEXT NOT NULL"};
  if (columns != ours) *problem = fmt::format("table kv has the columns ({})", fmt::join(columns, ", "));
  return SQLITE_OK;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  return std::filesystem::path(path.string() + std::string(suffix));
}

// Moves `file` and its journal companions to a fresh "<name>.corrupt-<UTC
// time>" name. A companion left behind would be replayed into the new store,
// so failing to move one fails the whole move.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string* error) {
  const std::string base = fmt::format("{}.corrupt-{}", file.string(), UtcStamp());
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const std::filesystem::path target = attempt == 1 ? base : fmt::format("{}-{}", base, attempt);
    bool companion_taken = false;
    for (const char* suffix : kCompanionSuffixes) {
      std::error_code ec;
      companion_taken |= std::filesystem::exists(WithSuffix(target, suffix), ec);
    }
    if (companion_taken) continue;
    const MoveResult moved = MoveNoReplace(file, target, error);
    if (moved == MoveResult::kTargetExists) continue;
    if (moved == MoveResult::kFailed) return std::nullopt;
    for (const char* suffix : kCompanionSuffixes) {
      std::error_code ec;
      const std::filesystem::path companion = WithSuffix(file, suffix);
      if (!std::filesystem::exists(companion, ec)) continue;
      const std::filesystem::path companion_target = WithSuffix(target, suffix);
      const MoveResult result = MoveNoReplace(companion, companion_target, error);
      if (result == MoveResult::kTargetExists) {
        *error = fmt::format("cannot move {} aside: {} appeared meanwhile", companion.string(),
                             companion_target.string());
      }
      if (result != MoveResult::kMoved) return std::nullopt;
    }
    return target;
  }
  *error = fmt::format("no free name to move {} aside", file.string());
  return std::nullopt;
}

// The first 16 bytes of every SQLite database file.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

bool StartsWithSqliteHeader(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return false;
  char head[16] = {};
  const size_t got = std::fread(head, 1, sizeof head, in);
  std::fclose(in);
  return got == sizeof head && std::string_view(head, sizeof head) == kSqliteHeader;
}

std::uintmax_t SizeOf(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  return ec ? 0 : size;
}

}  // namespace

// SQLite repairs what it opens: a hot rollback journal is rolled back into
// the file and deleted, a log is replayed. For our own store that is what we
// want; for a file that is not ours it destroys the very thing we mean to
// keep. So a file already there is judged first on a private copy (with its
// companions), and only a file the copy shows to be ours is opened itself.
Preferences::Verdict Preferences::Judge(const std::filesystem::path& db_file, std::string* reason) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(db_file, ec)) return Verdict::kOurs;  // nothing there yet, or not a file
  bool companions = false;
  for (const char* suffix : kCompanionSuffixes) companions |= SizeOf(WithSuffix(db_file, suffix)) > 0;
  if (SizeOf(db_file) == 0 && !companions) return Verdict::kOurs;  // an empty file: a store never written
  // An empty file beside a log is a store in its first moments: in WAL mode
  // everything, its table too, sits in the log until the first checkpoint.
  if (SizeOf(db_file) > 0 && !StartsWithSqliteHeader(db_file)) {
    *reason = "not a database (no SQLite header)";
    return Verdict::kNotOurs;
  }
  std::string scratch_template = (db_file.parent_path() / ".store-check-XXXXXX").string();
  if (!::mkdtemp(scratch_template.data())) {
    log::Warning(fmt::format("Preference store {}: no room to check a copy first ({}); opening it as it is",
                             db_file.string(), std::strerror(errno)));
    return Verdict::kUnknown;
  }
  const std::filesystem::path scratch(scratch_template);
  const std::filesystem::path copy = scratch / db_file.filename();
  Verdict verdict = Verdict::kUnknown;
  bool copied = std::filesystem::copy_file(db_file, copy, ec);
  for (const char* suffix : kCompanionSuffixes) {
    if (!copied || std::string_view(suffix) == "-shm") continue;  // the index is rebuilt from the log
    if (std::filesystem::exists(WithSuffix(db_file, suffix), ec))
      copied = std::filesystem::copy_file(WithSuffix(db_file, suffix), WithSuffix(copy, suffix), ec);
  }
  if (copied) {
    Preferences probe(copy);
    std::string message;
    const Outcome outcome = probe.Connect(&message);
    probe.Disconnect();
    if (outcome == Outcome::kOpened) verdict = Verdict::kOurs;
    if (outcome == Outcome::kUnusable) {
      verdict = Verdict::kNotOurs;
      *reason = message;
    }
  } else {
    log::Warning(fmt::format("Preference store {}: no room to check a copy first ({}); opening it as it is",
                             db_file.string(), ec.message()));
  }
  std::filesystem::remove_all(scratch, ec);
  return verdict;
}

std::unique_ptr<Preferences> Preferences::Open(const std::filesystem::path& db_file, std::string* error) {
  auto set_error = [error](std::string message) {
    if (error) *error = std::move(message);
  };
  std::unique_ptr<Preferences> store(new Preferences(db_file));
  std::string message;
  const Verdict verdict = Judge(db_file, &message);
  Outcome outcome = verdict == Verdict::kNotOurs ? Outcome::kUnusable : store->Connect(&message);
  if (outcome == Outcome::kUnusable) {
    store->Disconnect();
    std::string move_error;
    const auto moved = MoveAside(db_file, &move_error);
    if (!moved) {
      set_error(fmt::format("preference store {} is unusable ({}) and could not be moved aside: {}",
                            db_file.string(), message, move_error));
      return nullptr;
    }
    log::Error(fmt::format("Preference store {} is unusable ({}); moved it aside to {} and started an empty store",
                           db_file.string(), message, moved->string()));
    store->moved_aside_ = *moved;
    store->values_.clear();
    outcome = store->Connect(&message);
  }
  if (outcome != Outcome::kOpened) {
    set_error(fmt::format("cannot open preference store {}: {}", db_file.string(), message));
    return nullptr;
  }
  return store;
}

Preferences::Outcome Preferences::Connect(std::string* message) {
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code, std::string_view step) {
    *message = fmt::format("{}: {}", step, Describe(db_, code));
    return MeansUnusableFile(code) ? Outcome::kUnusable : Outcome::kFailed;
  };
  if (rc != SQLITE_OK) return fail(rc, "open");
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game may be mid-commit; a short wait beats failing.
  sqlite3_busy_timeout(db_, 1000);
  // SQLite quietly opens a write-protected file read-only; every flush would fail later.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    *message = "the file is read-only";
    return Outcome::kFailed;
  }

  // Until the file has passed its check, closing must leave it and its log
  // exactly as found: SQLite would otherwise checkpoint the log into the
  // file and delete it on close, destroying what we mean to move aside.
  SetHandsOff(true);
  std::string check;
  rc = Exec(db_, "PRAGMA quick_check(1)", [&](const char* row) { check = row; });
  if (rc != SQLITE_OK) return fail(rc, "check");
  if (check != "ok") {
    *message = fmt::format("integrity check: {}", OneLine(check));
    return Outcome::kUnusable;
  }

  // The layout comes before the journal mode: switching a file to WAL
  // rewrites its header, and someone else's database must be moved aside
  // exactly as it was found.
  std::string layout_problem;
  if ((rc = CheckLayout(db_, &layout_problem)) != SQLITE_OK) return fail(rc, "read layout");
  if (!layout_problem.empty()) {
    *message = fmt::format("not our table layout: {}", layout_problem);
    return Outcome::kUnusable;
  }

  std::string mode;
  if ((rc = Exec(db_, "PRAGMA journal_mode=WAL", [&](const char* m) { mode = m; })) != SQLITE_OK)
    return fail(rc, "set journal mode");
  if (mode != "wal") {
    log::Warning(fmt::format("Preference store {}: WAL is not available, using journal mode \"{}\"", file_.string(), mode));
  }
  if ((rc = Exec(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, "set synchronous");

  if ((rc = Exec(db_, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)")) != SQLITE_OK)
    return fail(rc, "create table");
  rc = sqlite3_prepare_v3(db_,
                          "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "prepare");
  rc = sqlite3_prepare_v3(db_, "DELETE FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "prepare");

  sqlite3_stmt* select = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &select, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "prepare");
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* key = static_cast<const char*>(sqlite3_column_blob(select, 0));
    const int key_size = sqlite3_column_bytes(select, 0);
    const auto* value = static_cast<const char*>(sqlite3_column_blob(select, 1));
    const int value_size = sqlite3_column_bytes(select, 1);
    values_.insert_or_assign(std::string(key ? key : "", key_size), std::string(value ? value : "", value_size));
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return fail(rc, "read");
  SetHandsOff(false);
  return Outcome::kOpened;
}

void Preferences::SetHandsOff(bool on) {
  int flag = on ? 1 : 0;
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
}

void Preferences::Disconnect() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  upsert_ = delete_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
}

Preferences::~Preferences() {
  if (!pending_.empty()) {
    log::Warning(fmt::format("Preference store {}: closing with {} unflushed change(s); they are dropped",
                             file_.string(), pending_.size()));
  }
  Disconnect();
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<std::string> Preferences::GetString(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void Preferences::SetString(std::string_view key, std::string value) {
  // The value the store already holds is no change: it is on disk already,
  // or waits in pending_ to be written, and a flush would sync it for nothing.
  if (const auto it = values_.find(key); it != values_.end() && it->second == value) return;
  values_.insert_or_assign(std::string(key), value);
  pending_.insert_or_assign(std::string(key), std::move(value));
}

void Preferences::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  pending_.insert_or_assign(std::string(key), std::nullopt);
}

std::vector<std::string> Preferences::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}

bool Preferences::WritePending(std::string* message) {
  int rc = Exec(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    *message = fmt::format("begin: {}", Describe(db_, rc));
    return false;
  }
  for (const auto& [key, value] : pending_) {
    sqlite3_stmt* stmt = value ? upsert_ : delete_;
    // SQLITE_STATIC: the strings outlive the step; the bindings are cleared right after.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) sqlite3_bind_text(stmt, 2, value->data(), static_cast<int>(value->size()), SQLITE_STATIC);
    rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
      *message = fmt::format("write of \"{}\": {}", key, Describe(db_, rc));
      return false;
    }
  }
  rc = Exec(db_, "COMMIT");
  if (rc != SQLITE_OK) {
    *message = fmt::format("commit: {}", Describe(db_, rc));
    return false;
  }
  return true;
}

bool Preferences::Flush() {
  if (pending_.empty()) return true;
  std::string message;
  if (WritePending(&message)) {
    pending_.clear();
    last_error_.clear();
    NoteDurableWrite();
    return true;
  }
  last_error_ = message;
  // Some errors (a full disk among them) roll back on their own; otherwise undo here.
  if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
  log::Error(fmt::format("Preference store {}: flush of {} change(s) failed: {}; they are kept for the next flush",
                         file_.string(), pending_.size(), message));
  return false;
}

namespace {
std::unique_ptr<Preferences>& SharedSlot() {
  // A store still in the slot at exit may log while it closes: make sure the
  // log's state is built first, so that it is destroyed after the slot.
  static const bool log_ready = (log::GetListener(), true);
  (void)log_ready;
  static std::unique_ptr<Preferences> slot;
  return slot;
}
}  // namespace

Preferences* SharedPreferences() { return SharedSlot().get(); }

void SetSharedPreferences(std::unique_ptr<Preferences> preferences) { SharedSlot() = std::move(preferences); }

}  // namespace engine::storage
