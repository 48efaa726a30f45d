/*
 * Runs the storage module's file calls against real temporary folders and compares the results
 * with what is on disk. Each fixture test starts with a folder named "data" under a temporary
 * root, made current by SetUp; that current folder is held by the storage module, not the fixture,
 * so it has to be set before files are read or written by name. ReadBytes and Listing go round the
 * storage calls to give an independent view of the disk. The tests for default folders need no
 * fixture and swap environment variables for one scope instead.
 */
#include "engine/storage/data_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "tests/engine/storage/file_size_limit.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
namespace storage = engine::storage;
using engine::log::Severity;

// Binary mode keeps every byte as stored. A file that cannot be opened reads as an empty string,
// so comparing with "" would not tell a missing file from an empty one.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists folders as well as files, at any depth, as paths relative to dir. Sorting is needed
// because directory iteration has no fixed order; an exact comparison then also catches a leftover
// file nobody thought to look for.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) names.push_back(fs::relative(entry.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

class DataFolderTest : public testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so no test runs against a folder
  // left current by an earlier one.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(storage::InitDataFolder(folder(), &error)) << error;
  }
  fs::path folder() const { return root_.path() / "data"; }
  // The data folder is one level below this root, which leaves room for sibling folders and lets a
  // test see a file that landed outside the data folder.
  testing_support::TempDir root_;
  testing_support::LogCapture log_;
};

TEST_F(DataFolderTest, InitCreatesFolderOrRefusesWithReason) {
  EXPECT_EQ(storage::DataFolder(), folder());
  EXPECT_TRUE(fs::is_directory(folder()));
  EXPECT_TRUE(Listing(folder()).empty());  // the probe file is gone

  std::ofstream(root_.path() / "plain file") << "x";
  fs::create_directory(root_.path() / "read-only");
  // Read and execute without write: the folder can be entered and listed, but no file can be made
  // in it. It exists, so a check for existence alone would accept it.
  fs::permissions(root_.path() / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    const char* name;
    fs::path dir;
    std::string expected_error;  // empty: must succeed
  };
  const Case cases[] = {
      {"nested, missing", root_.path() / "a" / "b" / "c", ""},
      {"already there", folder(), ""},
      {"a file", root_.path() / "plain file", "is a file, not a folder"},
      {"below a file", root_.path() / "plain file" / "data", "cannot create"},
      {"empty", fs::path(), "empty"},
      {"read-only", root_.path() / "read-only", "cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.dir.filename() == "read-only" && ::geteuid() == 0) continue;  // root writes anywhere
    // Makes the usual folder current again before each case. The first case succeeds and leaves
    // a/b/c current; without this step a later refused case would be compared with the wrong
    // previous folder. It also shows that a null error pointer is accepted.
    ASSERT_TRUE(storage::InitDataFolder(folder(), nullptr));
    std::string error;
    const bool ok = storage::InitDataFolder(c.dir, &error);
    if (c.expected_error.empty()) {
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(storage::DataFolder(), c.dir);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(c.expected_error), std::string::npos) << error;
      EXPECT_EQ(storage::DataFolder(), folder());  // the previous folder stays in use
    }
  }
  fs::permissions(root_.path() / "read-only", fs::perms::owner_all);
}

TEST_F(DataFolderTest, WriteReplacesWholeFileAndReadsBack) {
  std::string error;
  EXPECT_FALSE(storage::FileExists("update_info.xml"));
  EXPECT_EQ(storage::ReadFile("update_info.xml"), std::nullopt);
  EXPECT_EQ(log_.entries().size(), 0u);  // a missing file is not an error

  ASSERT_TRUE(storage::WriteFile("update_info.xml", "a much longer first version\n", &error)) << error;
  // The length is given because the text holds a NUL: 5 bytes for "line" and its newline, 1 for
  // the NUL and 9 for the rest make 15. It is shorter than the 28 bytes written before it, so a
  // write that did not cut the file would leave a tail.
  const std::string binary("line\n\0after nul", 15);
  ASSERT_TRUE(storage::WriteFile("update_info.xml", binary, &error)) << error;
  // The folder "tables" does not exist yet, so the write has to create it.
  ASSERT_TRUE(storage::WriteFile("tables/doll.json", "[]\n", &error)) << error;

  EXPECT_TRUE(storage::FileExists("update_info.xml"));
  EXPECT_EQ(storage::ReadFile("update_info.xml"), binary);
  EXPECT_EQ(storage::ReadFile("tables/doll.json"), "[]\n");
  EXPECT_FALSE(storage::FileExists("tables"));  // a folder is not a file
  // No temporary files left behind.
  EXPECT_EQ(Listing(folder()), (std::vector<std::string>{"tables", "tables/doll.json", "update_info.xml"}));
}

TEST_F(DataFolderTest, FailedWriteKeepsOldContentAndLeavesNoTemporaryFile) {
  std::string error;
  ASSERT_TRUE(storage::WriteFile("doll.json", "old table\n", &error)) << error;
  fs::create_directory(folder() / "string.json");

  {
    // The 65536 bytes written below exceed this 4096 byte limit, so the write fails for lack of
    // room. The inner scope lifts the limit again before the next write, which must fail for a
    // different reason.
    testing_support::FileSizeLimit disk_full(4096);
    EXPECT_FALSE(storage::WriteFile("doll.json", std::string(64 * 1024, 'n'), &error));
  }
  EXPECT_NE(error.find("doll.json"), std::string::npos) << error;
  // Without this the check after the next write could pass on the message left by the first
  // failure.
  error.clear();
  // A folder in the way makes the final rename fail.
  EXPECT_FALSE(storage::WriteFile("string.json", "new", &error));
  EXPECT_FALSE(error.empty());

  EXPECT_EQ(ReadBytes(folder() / "doll.json"), "old table\n");
  EXPECT_TRUE(fs::is_directory(folder() / "string.json"));
  // The exact listing covers both failures at once: neither the write that ran out of room nor the
  // one whose rename failed may leave an extra name.
  EXPECT_EQ(Listing(folder()), (std::vector<std::string>{"doll.json", "string.json"}));
}

TEST_F(DataFolderTest, NamesThatCouldEscapeAreRefused) {
  // Some of these, such as "a//b", "a/" and "./a", would not leave the folder but are refused as
  // well. "a/../../outside" goes down one level and up two, so looking only at how a name starts
  // would miss it. The last name needs its length of 3, or it would end at the NUL and become
  // plain "a".
  const std::string names[] = {"",  "/etc/passwd", "..", "../outside", "a/../../outside", "a//b", "a/", "./a",
                               std::string("a\0b", 3)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The count below is per name, so messages from the previous round must go first.
    log_.Clear();
    std::string error;
    EXPECT_FALSE(storage::WriteFile(name, "x", &error));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    EXPECT_FALSE(storage::FileExists(name));
    EXPECT_EQ(storage::ReadFile(name), std::nullopt);
    // Three calls are refused for each name, but two error messages are expected in the log; the
    // write hands its reason back through the error string.
    EXPECT_EQ(log_.Count(Severity::Error, "refused"), 2);
  }
  EXPECT_FALSE(fs::exists(root_.path() / "outside"));
  EXPECT_TRUE(Listing(folder()).empty());
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  // A null value removes the variable, which is different from setting it to an empty string. The
  // old value is copied into a string first because the pointer from getenv may stop being valid
  // once setenv changes the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // An empty optional means the variable did not exist before, so it is removed rather than set to
  // "".
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultDataFolder, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    fs::path expected;
  };
  const Case cases[] = {
      {"/xdg/data", "/xdg/data/marble-machine"},
      {nullptr, "/home/player/.local/share/marble-machine"},
      {"", "/home/player/.local/share/marble-machine"},
      {"relative/data", "/home/player/.local/share/marble-machine"},  // ignored, as XDG says
  };
  // Fixed for the whole loop so the fallback paths are the same on every machine. The XDG variable
  // is set inside the loop and put back at the end of each round.
  ScopedEnv home("HOME", "/home/player");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(storage::DefaultDataFolder(), c.expected);
  }
}

TEST(DefaultFolder, ConfigAndStateFollowTheirXdgVariableThenHome) {
  struct Case {
    storage::Place place;
    const char* variable;
    const char* xdg;
    fs::path expected;
  };
  // Each place is tied to its own variable and its own fallback below HOME. An absolute path is
  // used as given; null, empty and relative values all lead to the fallback.
  const Case cases[] = {
      {storage::Place::Config, "XDG_CONFIG_HOME", "/xdg/config", "/xdg/config/marble-machine"},
      {storage::Place::Config, "XDG_CONFIG_HOME", nullptr, "/home/player/.config/marble-machine"},
      {storage::Place::Config, "XDG_CONFIG_HOME", "rel", "/home/player/.config/marble-machine"},
      {storage::Place::State, "XDG_STATE_HOME", "/xdg/state", "/xdg/state/marble-machine"},
      {storage::Place::State, "XDG_STATE_HOME", nullptr, "/home/player/.local/state/marble-machine"},
      {storage::Place::State, "XDG_STATE_HOME", "", "/home/player/.local/state/marble-machine"},
  };
  ScopedEnv home("HOME", "/home/player");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + (c.xdg ? c.xdg : "(unset)"));
    ScopedEnv xdg(c.variable, c.xdg);
    EXPECT_EQ(storage::DefaultFolder(c.place), c.expected);
  }
}

TEST_F(DataFolderTest, PlacesAreTheDataFolderUntilSetThenTheirOwn) {
  std::string error;
  ASSERT_TRUE(storage::WriteFile("marble.conf", "a = 1\n", &error, storage::Place::Config)) << error;
  EXPECT_EQ(ReadBytes(folder() / "marble.conf"), "a = 1\n") << "one folder until the config folder is set";
  // Setting the config folder leaves the earlier marble.conf where it was written, which is why
  // two files with different contents are expected from here on.
  ASSERT_TRUE(storage::InitFolder(storage::Place::Config, root_.path() / "config", &error)) << error;
  ASSERT_TRUE(storage::WriteFile("marble.conf", "a = 2\n", &error, storage::Place::Config)) << error;
  EXPECT_EQ(ReadBytes(root_.path() / "config" / "marble.conf"), "a = 2\n");
  EXPECT_EQ(storage::ReadFile("marble.conf", storage::Place::Config), "a = 2\n");
  // With no place given the data folder is read, so this finds "a = 1" while the config folder
  // holds "a = 2".
  EXPECT_EQ(storage::ReadFile("marble.conf"), "a = 1\n") << "the data folder's own file is another";
  EXPECT_EQ(storage::Folder(storage::Place::State), folder()) << "state stays with the data until set";
  std::ofstream(root_.path() / "file") << "x";
  EXPECT_FALSE(storage::InitFolder(storage::Place::State, root_.path() / "file", &error));
  EXPECT_NE(error.find("state folder"), std::string::npos) << error;
}

TEST_F(DataFolderTest, MoveIntoPlaceMovesOnceAndNeverOverwrites) {
  const fs::path to = root_.path() / "new";
  fs::create_directories(to);
  std::ofstream(folder() / "a.conf") << "old a";
  // The result is a message, not a success flag: it contains "moved" after a move and "left where
  // it is" when both folders have the file, and it is empty when there was nothing to do.
  EXPECT_NE(storage::MoveIntoPlace(folder(), to, "a.conf").find("moved"), std::string::npos);
  EXPECT_EQ(ReadBytes(to / "a.conf"), "old a");
  EXPECT_FALSE(fs::exists(folder() / "a.conf"));
  EXPECT_EQ(storage::MoveIntoPlace(folder(), to, "a.conf"), "") << "nothing left to move";
  // Both there: the new place's file wins and the old one stays, untouched.
  std::ofstream(folder() / "a.conf") << "older a";
  EXPECT_NE(storage::MoveIntoPlace(folder(), to, "a.conf").find("left where it is"), std::string::npos);
  EXPECT_EQ(ReadBytes(to / "a.conf"), "old a");
  EXPECT_EQ(ReadBytes(folder() / "a.conf"), "older a");
  // With source and target the same, the file is its own target. It must neither be reported as a
  // conflict nor be lost, which the last check confirms.
  EXPECT_EQ(storage::MoveIntoPlace(folder(), folder(), "a.conf"), "") << "one folder for both: nothing moves";
  EXPECT_EQ(ReadBytes(folder() / "a.conf"), "older a");
}

}  // namespace
