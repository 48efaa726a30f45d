#pragma once
// The key-value preference store: text values under text keys, one SQLite
// database file in the data folder.
//
// Everything is read into memory when the store opens; Set and Delete
// change memory only, and Flush writes every pending change to disk in one
// durable transaction. What was not flushed is gone after a restart. Setting
// a key to the value it holds changes nothing, so a flush after it has
// nothing to write (and syncs nothing) unless something else changed.
//
// Disk format: table kv(key TEXT PRIMARY KEY, value TEXT NOT NULL) in WAL
// journal mode with synchronous=FULL. FULL makes each commit durable once
// Flush returns; WAL makes that cost one sync of the log file per flush
// instead of the rollback journal's several, which matters because the
// game flushes on the main thread.
//
// A file that is not a usable store (not a database, reported corrupt, or a
// database without our table layout) is moved aside, never deleted, and an
// empty store takes its place so the game can still start; moved_aside()
// tells where it went. The judgement is made on a private copy before SQLite
// opens the file itself, so what goes aside is exactly what was found, its
// journal or log included (SQLite would roll a hot journal back on open).
//
// Main thread only.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::storage {

class Preferences {
 public:
  // Opens the store at `db_file`, creating an empty one when the file does
  // not exist. A file that is not a usable store is renamed to
  // "<name>.corrupt-<UTC time>" (with "-2", "-3"... if that name is taken),
  // with its -wal/-shm/-journal companions, and logged as an error naming
  // both paths. Returns nullptr with the reason in *error when the file
  // cannot be opened or written (missing or read-only folder, a folder in
  // its place, a locked database) or cannot be moved aside.
  static std::unique_ptr<Preferences> Open(const std::filesystem::path& db_file, std::string* error);

  // Unflushed changes are dropped (with a warning).
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  bool HasKey(std::string_view key) const;
  std::optional<std::string> GetString(std::string_view key) const;
  void SetString(std::string_view key, std::string value);
  void DeleteKey(std::string_view key);
  // All keys, in byte order.
  std::vector<std::string> Keys() const;

  // Writes all pending changes in one transaction and syncs it to disk.
  // True when there was nothing to write. On failure (a full disk, say) the
  // error is logged, the disk keeps its previous content, and the pending
  // changes stay in memory so that a later Flush can retry them.
  bool Flush();
  size_t pending_changes() const { return pending_.size(); }
  // Why the last flush that failed did (empty when the last one succeeded).
  const std::string& last_error() const { return last_error_; }

  const std::filesystem::path& file() const { return file_; }
  // Where an unusable file found at open time was moved, if one was.
  const std::optional<std::filesystem::path>& moved_aside() const { return moved_aside_; }

 private:
  explicit Preferences(std::filesystem::path file) : file_(std::move(file)) {}
  enum class Outcome { kOpened, kUnusable, kFailed };
  enum class Verdict { kOurs, kNotOurs, kUnknown };
  static Verdict Judge(const std::filesystem::path& db_file, std::string* reason);
  Outcome Connect(std::string* message);
  void Disconnect();
  // Whether closing may checkpoint and delete the -wal file.
  void SetHandsOff(bool on);
  bool WritePending(std::string* message);

  std::filesystem::path file_;
  std::optional<std::filesystem::path> moved_aside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::map<std::string, std::string, std::less<>> values_;
  // Changes since the last successful flush: a value to write, or nullopt
  // for a key to delete.
  std::map<std::string, std::optional<std::string>, std::less<>> pending_;
  std::string last_error_;
};

// The process-wide store the game saves through (the player record). Set by
// the app at start-up once the data folder is known; null until then.
// Setting a new store closes the old one (unflushed changes are dropped).
Preferences* SharedPreferences();
void SetSharedPreferences(std::unique_ptr<Preferences> preferences);

}  // namespace engine::storage
