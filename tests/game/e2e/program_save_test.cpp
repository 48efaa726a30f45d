// Runs the real program headless and reads what it left in the store.
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/storage/preferences.h"
#include "tests/support/test_support.h"

namespace {

int RunMarble(const std::string& args) {
  const std::string command = std::string(MARBLE_PROGRAM) + " --headless " + args + " >/dev/null 2>&1";
  return std::system(command.c_str());
}

std::string StoredRecord(const std::filesystem::path& dir) {
  std::string error;
  auto prefs = engine::storage::Preferences::Open(dir / "preferences.db", &error);
  if (!prefs) return "no store: " + error;
  return prefs->GetString("PlayerSaveJ").value_or("");
}

TEST(ProgramSave, AHeadlessRunLeavesTheRecordAndASecondRunReadsItBack) {
  testing_support::TempDir dir;
  const std::string data = "--data-dir " + dir.path().string();
  ASSERT_EQ(RunMarble("--frames 120 " + data), 0);
  const std::string first = StoredRecord(dir.path());
  const auto json = nlohmann::ordered_json::parse(first);
  ASSERT_TRUE(json.is_object());
  EXPECT_EQ(json.size(), 26U);
  EXPECT_EQ(json.begin().key(), "UID");
  EXPECT_EQ((--json.end()).key(), "Record_Ticket");
  EXPECT_EQ(json["stageSave"], nlohmann::ordered_json::array({1}));
  EXPECT_EQ(json["FirstLogin"], false);

  // The second run starts from that record and saves it back member for
  // member; only the offline reward's time stamp moves on.
  ASSERT_EQ(RunMarble("--frames 30 " + data), 0);
  auto second = nlohmann::ordered_json::parse(StoredRecord(dir.path()));
  EXPECT_GE(second["TimeTicks"].get<std::int64_t>(), json["TimeTicks"].get<std::int64_t>());
  EXPECT_GT(json["TimeTicks"].get<std::int64_t>(), 0);
  second["TimeTicks"] = json["TimeTicks"];
  EXPECT_EQ(second.dump(), json.dump());
}

}  // namespace
