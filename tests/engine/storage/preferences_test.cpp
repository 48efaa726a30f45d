/*
 * Tests a key-value store kept in an SQLite file, always through real files. Changes wait in
 * memory until Flush commits them, so the usual path is to open, change, flush, close by ending a
 * scope or resetting the pointer, and open again to see what reached the disk. Other tests put
 * unusable or foreign files at the store's path and expect them moved aside whole while a fresh
 * store starts, or expect null when the place itself cannot be used. Such files come from raw
 * bytes, direct SQLite calls or child processes that exit without closing their database.
 */
#include "engine/storage/preferences.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/storage/durable_writes.h"
#include "tests/engine/storage/file_size_limit.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::log::Severity;
using engine::storage::Preferences;

// A file that cannot be opened reads as an empty string, so two missing files would compare as
// equal; a test that depends on a file being there has to check that separately.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates, so nothing of an earlier file at this path remains. The stream is a temporary and
// closes at the end of the statement, which puts the bytes in the file before the next line runs.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A player record's worth of JSON text, about 2 KB.
std::string TwoKilobyteText(char variant = 'a') {
  // The opening is far shorter than 2040 characters, so the loop adds at least one entry.
  std::string text = "{\"UID\":0,\"PlayerName\":\"\",\"dollSave\":[";
  while (text.size() < 2040) text += fmt::format("{{\"id\":{},\"buy_date\":\"2024/5/1 下午 3:0{}\"}},", text.size(), variant);
  // Each entry ends in a comma, so the last character is a spare comma that can become the bracket
  // closing the array. The variant appears in each entry, so texts made with different variants
  // differ all the way through.
  text.back() = ']';
  return text + "}";
}

// Records a failure and returns null instead of stopping, because GoogleTest's ASSERT macros work
// only in functions that return void.
std::unique_ptr<Preferences> OpenOrFail(const fs::path& file) {
  std::string error;
  auto store = Preferences::Open(file, &error);
  EXPECT_NE(store, nullptr) << error;
  return store;
}

class PreferencesTest : public testing::Test {
 protected:
  fs::path db() const { return dir_.path() / "prefs.db"; }
  // Searching backwards from position 0 can match only at the very start of the name, which makes
  // this a "starts with" test.
  std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
  }
  testing_support::TempDir dir_;
  testing_support::LogCapture log_;
};

TEST_F(PreferencesTest, ReopenGivesBackExactlyWhatWasFlushed) {
  // Values are bound, never spliced into SQL, and kept byte for byte.
  const std::pair<std::string, std::string> entries[] = {
      {"PlayerSaveJ", TwoKilobyteText()},
      {"empty", ""},
      {"it's \"quoted\"", "'); DROP TABLE kv; --"},
      {"語言", "繁體中文"},
      {std::string("nul\0key", 7), std::string("a\0b", 3)},
  };
  {
    // The store lives in its own scope so that it is closed, with its unflushed changes dropped,
    // before the file is opened again.
    auto store = OpenOrFail(db());
    ASSERT_NE(store, nullptr);
    for (const auto& [key, value] : entries) store->SetString(key, value);
    store->SetString("deleted later", "x");
    ASSERT_TRUE(store->Flush());
    store->DeleteKey("deleted later");
    // Changes a key that is already on disk, so the second flush has to replace a row as well as
    // delete one.
    store->SetString("empty", "overwritten");
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(store->pending_changes(), 0u);
    // Changed after the last flush: must not survive.
    store->SetString("PlayerSaveJ", "unflushed");
    store->SetString("unflushed key", "x");
    // This deletion comes after the last flush too, so the key is still expected in the reopened
    // store.
    store->DeleteKey("語言");
  }
  auto store = OpenOrFail(db());
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->moved_aside().has_value());
  for (const auto& [key, value] : entries) {
    SCOPED_TRACE(key);
    EXPECT_EQ(store->GetString(key), key == "empty" ? "overwritten" : value);
  }
  EXPECT_FALSE(store->HasKey("deleted later"));
  EXPECT_FALSE(store->HasKey("unflushed key"));
  // The expected order is by bytes, not by order of insertion: the capital P sorts before the
  // small letters, and the UTF-8 bytes of the Chinese key come after all ASCII.
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"PlayerSaveJ", "empty", "it's \"quoted\"",
                                                     std::string("nul\0key", 7), "語言"}));
  EXPECT_EQ(log_.Count(Severity::Warning, "unflushed"), 1);  // the dropped changes were reported
}

TEST_F(PreferencesTest, FailedFlushKeepsDiskAndPendingChangesUntilRetry) {
  auto store = OpenOrFail(db());
  ASSERT_NE(store, nullptr);
  store->SetString("PlayerSaveJ", "old");
  ASSERT_TRUE(store->Flush());

  const std::string big(256 * 1024, 'x');
  store->SetString("PlayerSaveJ", big);
  // A small change beside the big one. It would fit under the limit alone, so its absence from the
  // disk after the failed flush shows that a flush commits all its changes or none.
  store->SetString("other", "new");
  {
    testing_support::FileSizeLimit disk_full(64 * 1024);
    EXPECT_FALSE(store->Flush());
  }
  EXPECT_EQ(log_.Count(Severity::Error, "flush"), 1);
  // Both keys count as waiting again, and the store goes on answering with the new values although
  // the disk has the old one.
  EXPECT_EQ(store->pending_changes(), 2u);
  EXPECT_EQ(store->GetString("PlayerSaveJ"), big);
  {
    // Another reader of the same file still sees the last good commit.
    auto reader = OpenOrFail(db());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetString("PlayerSaveJ"), "old");
    EXPECT_FALSE(reader->HasKey("other"));
  }
  // The limit is gone, and nothing is set again: the flush has to work from the changes it kept.
  ASSERT_TRUE(store->Flush());
  // Closes the store first, so the values read next come from the file and not from this object's
  // memory.
  store.reset();
  auto reopened = OpenOrFail(db());
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetString("PlayerSaveJ"), big);
  EXPECT_EQ(reopened->GetString("other"), "new");
}

// A value set to what the store holds is no change, so a save of an
// unchanged record costs no sync; but a value that differs from what waits to
// be written, or from a deletion that waits, is still written.
TEST_F(PreferencesTest, SettingTheHeldValueIsNoChangeButEveryRealChangeIsWritten) {
  struct Case {
    const char* name;
    std::function<void(Preferences&)> then;  // after "PlayerSaveJ" = "a" was flushed
    // Counted per key: two changes to the same key before a flush count as one.
    size_t pending;                          // changes waiting afterwards
    std::optional<std::string> reopened;     // what a reopened store holds
  };
  const Case cases[] = {
      {"the same value again", [](Preferences& p) { p.SetString("PlayerSaveJ", "a"); }, 0, "a"},
      {"changed, then set back before a flush",
       [](Preferences& p) {
         // After this line "b" is waiting, so setting "a" is a real change compared with what
         // waits, even though the disk already holds "a". One change stays pending.
         p.SetString("PlayerSaveJ", "b");
         p.SetString("PlayerSaveJ", "a");
       },
       1, "a"},
      {"deleted, then set back before a flush",
       [](Preferences& p) {
         // The deletion waits while the disk still holds "a". Comparing the next value only with
         // the disk would treat it as no change, and the flush would then delete the key.
         p.DeleteKey("PlayerSaveJ");
         p.SetString("PlayerSaveJ", "a");
       },
       1, "a"},
      {"set again to the value a failed flush left waiting",
       [](Preferences& p) {
         const std::string big(256 * 1024, 'x');
         p.SetString("PlayerSaveJ", big);
         {
           testing_support::FileSizeLimit disk_full(64 * 1024);
           EXPECT_FALSE(p.Flush());
         }
         // Equal to the value already waiting, so it adds nothing, but the change left by the
         // failed flush must remain counted, and the next flush must write it.
         p.SetString("PlayerSaveJ", big);
       },
       1, std::string(256 * 1024, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The distance from the start of the array is the case's index, giving case0.db, case1.db and
    // so on, so no case sees another's data.
    const fs::path file = dir_.path() / fmt::format("case{}.db", &c - cases);
    {
      auto store = OpenOrFail(file);
      ASSERT_NE(store, nullptr);
      store->SetString("PlayerSaveJ", "a");
      ASSERT_TRUE(store->Flush());
      c.then(*store);
      EXPECT_EQ(store->pending_changes(), c.pending);
      // Sampled after the case's own steps, so only the next flush is measured: one durable write
      // if something is waiting, however many changes that is, and none otherwise.
      const auto writes = engine::storage::DurableWriteCount();
      ASSERT_TRUE(store->Flush());
      EXPECT_EQ(engine::storage::DurableWriteCount(), writes + (c.pending > 0 ? 1 : 0));
    }
    auto reopened = OpenOrFail(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetString("PlayerSaveJ"), c.reopened);
  }
}

// Builds a real store with a few pages, then lets `damage` spoil it.
std::string MakeStoreBytes(const fs::path& file) {
  {
    auto store = OpenOrFail(file);
    // Forty values of about 2 KB come to roughly 80 KB, enough to spread over many pages. The
    // letter repeats after 26 keys, so key0 and key26 hold the same text.
    for (int i = 0; i < 40; ++i) store->SetString(fmt::format("key{}", i), TwoKilobyteText(static_cast<char>('a' + i % 26)));
    EXPECT_TRUE(store->Flush());
  }
  // Read only after the store has closed. SQLite then folds its write-ahead log into the main
  // file, and the main file is all that is read here.
  return ReadBytes(file);
}

// Builds a sound SQLite file whose table has the store's table name but no value column, so the
// name alone must not be enough to accept it.
std::string ForeignDatabaseBytes(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY); INSERT INTO kv VALUES('x');", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ReadBytes(file);
}

TEST_F(PreferencesTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path&)> make;  // returns the bytes to put at the store's path
  };
  // The truncated header is the 16 byte SQLite signature with its NUL plus 2 more bytes, hence the
  // length of 18. It starts like a database but stops well before the 100 byte header is complete.
  const Case cases[] = {
      {"garbage bytes", [](const fs::path&) { return std::string(5000, '\x7f') + "not a database"; }},
      {"truncated header", [](const fs::path&) { return std::string("SQLite format 3\0\x10\x00", 18); }},
      {"damaged page",
       [](const fs::path& f) {
         std::string bytes = MakeStoreBytes(f);
         // Overwrites bytes 4096 to 12287 and leaves the beginning intact, so the file still has a
         // valid signature and a check of its first bytes alone would not notice the damage.
         for (size_t i = 4096; i < 3 * 4096 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
         return bytes;
       }},
      {"another program's table", ForeignDatabaseBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    const std::string bytes = c.make(file);
    WriteBytes(file, bytes);
    // Put there last, once the case has closed any database it built at this path; otherwise
    // SQLite could use or remove it while the bytes were being made.
    WriteBytes(dir.path() / "prefs.db-wal", "stale log");
    // Drops messages logged while the file was being built, so the count of one error below
    // belongs to the open under test.
    log_.Clear();

    auto store = OpenOrFail(file);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->moved_aside().has_value());
    const fs::path moved = *store->moved_aside();
    EXPECT_EQ(moved.parent_path(), dir.path());
    EXPECT_EQ(moved.filename().string().rfind("prefs.db.corrupt-", 0), 0u) << moved;
    EXPECT_EQ(ReadBytes(moved), bytes);  // kept whole, not deleted
    // The old log went with it, so it cannot be replayed into the new store.
    EXPECT_EQ(ReadBytes(moved.string() + "-wal"), "stale log");
    EXPECT_EQ(log_.Count(Severity::Error, file.string()), 1);
    EXPECT_TRUE(log_.Contains(moved.string()));

    EXPECT_TRUE(store->Keys().empty());
    store->SetString("PlayerSaveJ", "fresh");
    ASSERT_TRUE(store->Flush());
    store.reset();
    auto reopened = OpenOrFail(file);
    ASSERT_NE(reopened, nullptr);
    // The replacement must be recognised as a proper store the next time, or each start would move
    // it aside and lose the saved values.
    EXPECT_FALSE(reopened->moved_aside().has_value());
    EXPECT_EQ(reopened->GetString("PlayerSaveJ"), "fresh");
  }
}

// Someone else's database at the store's path, with no journal beside it:
// it goes aside exactly as found (switching it to WAL first would rewrite its
// header), and a database of ours, new or written before, opens as it is.
TEST_F(PreferencesTest, ForeignLayoutIsMovedAsideByteForByte) {
  struct Case {
    const char* name;
    const char* sql;
    // Whether the file must be moved aside; when false it has to be opened where it is.
    bool foreign;
  };
  // The accepted layout is a single table kv with a text primary key and a text value that cannot
  // be null. The foreign cases differ in column count, the null rule, an extra table, or a view in
  // place of the table. In the last case, setting user_version makes SQLite write a header, so the
  // file has no tables but is not zero bytes long.
  const Case cases[] = {
      {"kv with one column", "CREATE TABLE kv(key TEXT PRIMARY KEY); INSERT INTO kv VALUES('x');", true},
      {"kv with a nullable value", "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT); INSERT INTO kv VALUES('x', NULL);",
       true},
      {"kv with a third column", "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL, at INTEGER);", true},
      {"another program's table", "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);",
       true},
      {"our table beside another", "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL); CREATE TABLE t(x);",
       true},
      {"a view named kv", "CREATE TABLE t(key, value); CREATE VIEW kv AS SELECT key, value FROM t;", true},
      {"our layout", "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL); INSERT INTO kv VALUES('k', 'v');",
       false},
      {"an empty database", "PRAGMA user_version = 7;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Taken after the close, so the bytes are the finished file that the moved copy must equal.
    const std::string bytes = ReadBytes(file);

    auto store = OpenOrFail(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->moved_aside().has_value(), c.foreign);
    if (c.foreign) {
      EXPECT_EQ(ReadBytes(*store->moved_aside()), bytes);
      // A log next to the moved file would be a sign that it had been switched to WAL on the way.
      EXPECT_FALSE(fs::exists(store->moved_aside()->string() + "-wal"));
      EXPECT_TRUE(store->Keys().empty());
    }
    store->SetString("PlayerSaveJ", "saved");
    EXPECT_TRUE(store->Flush());
    store.reset();
    auto reopened = OpenOrFail(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->moved_aside().has_value());
    EXPECT_EQ(reopened->GetString("PlayerSaveJ"), "saved");
    if (std::string(c.name) == "our layout") {
      // A row written by plain SQL before the store first opened the file is still there after a
      // flush and a reopen.
      EXPECT_EQ(reopened->GetString("k"), "v");
    }
  }
}

TEST_F(PreferencesTest, MovingAsideNeverReplacesAnExistingFile) {
  // Take the names the move would pick for this second and the next.
  std::vector<fs::path> decoys;
  const auto now = std::chrono::system_clock::now();
  // The name carries a time in whole seconds, and the clock may tick between here and the open, so
  // the name for the next second is taken as well.
  for (int s = 0; s <= 1; ++s) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(s));
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    // Must give the same UTC stamp as the store puts in its names. With another format the decoys
    // would not collide with the chosen name and the test would pass without testing anything.
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    decoys.push_back(db().string() + ".corrupt-" + stamp);
    WriteBytes(decoys.back(), "earlier corrupt copy");
  }
  WriteBytes(db(), "not a database at all, not even close to one");

  auto store = OpenOrFail(db());
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->moved_aside().has_value());
  for (const fs::path& decoy : decoys) {
    // Two separate checks: the move chose a free name, and the copies already there kept their
    // contents.
    EXPECT_NE(*store->moved_aside(), decoy);
    EXPECT_EQ(ReadBytes(decoy), "earlier corrupt copy");
  }
  EXPECT_EQ(ReadBytes(*store->moved_aside()), "not a database at all, not even close to one");
}

TEST_F(PreferencesTest, UnopenablePlaceGivesNullAndMovesNothing) {
  WriteBytes(dir_.path() / "a file", "x");
  fs::create_directory(dir_.path() / "folder.db");
  fs::create_directory(dir_.path() / "read-only");
  // The folder can be entered but nothing can be created in it, so SQLite cannot make a new
  // database file there.
  fs::permissions(dir_.path() / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    const char* name;
    fs::path file;
    bool needs_non_root;
  };
  const Case cases[] = {
      {"folder is a file", dir_.path() / "a file" / "prefs.db", false},
      {"folder missing", dir_.path() / "missing" / "prefs.db", false},
      {"a folder in the file's place", dir_.path() / "folder.db", false},
      {"read-only folder", dir_.path() / "read-only" / "prefs.db", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_non_root && ::geteuid() == 0) continue;  // root writes anywhere
    std::string error;
    EXPECT_EQ(Preferences::Open(c.file, &error), nullptr);
    // The message has to name the file, so whoever reads it knows which place could not be used.
    EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_directory(dir_.path() / "folder.db"));
  // A folder at the store's path is not a damaged store; moving it aside would carry off whatever
  // is in it.
  EXPECT_TRUE(FilesStartingWith("folder.db.corrupt").empty());
  fs::permissions(dir_.path() / "read-only", fs::perms::owner_all);
}

}  // namespace

namespace {

// Another program's database left mid-transaction: a child process changes
// most of its pages with a tiny cache (so the changes reach the file) and dies
// before committing, leaving a hot rollback journal beside it.
void LeaveForeignDatabaseMidTransaction(const fs::path& file) {
  // The ASSERT macros here only leave this helper, not the test that called it, so the caller
  // checks for the journal itself before going on.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Commits 300 rows of 2000 characters, about 600 KB, so the later update touches far more pages
  // than a tiny cache can hold.
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=DELETE; CREATE TABLE scores(name TEXT, blob TEXT);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                         " INSERT INTO scores SELECT 'p' || i, printf('%.2000c', 'x') FROM n;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Closed before the fork because an SQLite connection must not be carried into a child process;
  // the child opens its own.
  sqlite3_close(db);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* mid = nullptr;
    sqlite3_open(file.c_str(), &mid);
    // With room for about one page, SQLite has to write changed pages to the file before the
    // commit, and it must save the old pages in the journal before that. The file and its journal
    // are therefore both needed to get the committed state back.
    sqlite3_exec(mid, "PRAGMA cache_size=1; BEGIN; UPDATE scores SET blob = printf('%.2000c', 'y');", nullptr,
                 nullptr, nullptr);
    _exit(0);  // no commit, no rollback: the journal stays hot
  }
  int status = 0;
  // Waits until the child has gone, which releases its file locks and means neither file changes
  // while the test reads them.
  waitpid(child, &status, 0);
}

}  // namespace

// What is not ours goes aside exactly as found, before SQLite can repair it:
// a hot journal is not rolled back, a file too short to be a database is not
// taken for an empty one. Our own store, with its last commits only in its
// log, opens with them.
TEST_F(PreferencesTest, FilesThatAreNotOursGoAsideUntouchedWithTheirJournals) {
  {
    SCOPED_TRACE("another program's database with a hot journal");
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    LeaveForeignDatabaseMidTransaction(file);
    // Both files are read before the store opens, since opening a database with a hot journal
    // normally makes SQLite roll it back and delete the journal.
    const std::string bytes = ReadBytes(file), journal = ReadBytes(file.string() + "-journal");
    // Guards the comparison further down: with no journal at all, both reads would give an empty
    // string and match.
    ASSERT_GT(journal.size(), 4096u) << "the fixture left no hot journal";
    auto store = OpenOrFail(file);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->moved_aside().has_value());
    // Compared whole but never printed: the files are binary and large.
    EXPECT_TRUE(ReadBytes(*store->moved_aside()) == bytes) << "the database was changed before it went aside";
    EXPECT_TRUE(ReadBytes(store->moved_aside()->string() + "-journal") == journal) << "the journal was not kept as found";
    EXPECT_TRUE(store->Keys().empty());
    // Looks through the whole folder, since a scratch copy made while examining the file must be
    // gone once the store is open.
    for (const auto& entry : fs::directory_iterator(dir.path()))
      EXPECT_EQ(entry.path().filename().string().find(".store-check"), std::string::npos) << "scratch left behind";
  }
  // The lengths are 1, 1 and 15 bytes. The last is the SQLite signature without its closing NUL,
  // one byte short of the full 16.
  for (const std::string& bytes : {std::string("x"), std::string("\0", 1), std::string("SQLite format 3")}) {
    SCOPED_TRACE("a short file of " + std::to_string(bytes.size()) + " bytes");
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    WriteBytes(file, bytes);
    auto store = OpenOrFail(file);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->moved_aside().has_value());
    EXPECT_EQ(ReadBytes(*store->moved_aside()), bytes);
  }
  {
    SCOPED_TRACE("our store whose last commit is only in its log");
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    // A child process is used because closing the store normally would fold the log into the main
    // file and remove it; ending the process abruptly leaves the commit in the log.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string error;
      auto store = Preferences::Open(file, &error);
      // GoogleTest failures recorded in the child would not reach the parent, so the child reports
      // through its exit code: 1 if opening or flushing failed, 0 otherwise.
      if (!store) _exit(1);
      store->SetString("PlayerSaveJ", "in the log");
      _exit(store->Flush() ? 0 : 1);  // dies with the commit in -wal, never checkpointed
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Confirms the commit really is in a log. Without one the test would only show that an
    // ordinary store reopens.
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
    auto store = OpenOrFail(file);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->moved_aside().has_value());
    EXPECT_EQ(store->GetString("PlayerSaveJ"), "in the log");
  }
}
