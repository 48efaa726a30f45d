/*
 * Opens, fills and closes a real log file in a temporary directory and reads it back as text. One
 * test follows the file over several runs, where opening moves the previous log to a .1 file; the
 * other writes far more than the limits allow and checks which lines remain. The file and its
 * limits are global to the log module, so the fixture resets both after each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
namespace log = engine::log;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LogFile : public testing::Test {
 protected:
  // This body runs before the members are destroyed, so the file is closed while its directory
  // still exists. The default limits return here for the tests that follow.
  ~LogFile() override {
    log::CloseFile();
    log::SetFileLimits({});
  }
  fs::path file() const { return dir_.path() / "marble.log"; }
  void Run(const std::string& line) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(log::OpenFile(file()));
    log::Info(line);
    log::CloseFile();
  }
  testing_support::TempDir dir_;
  testing_support::LogCapture capture_;
};

// A run that crashed is read after the next start: its log must survive it.
TEST_F(LogFile, TheRunBeforeIsKeptAsDotOne) {
  Run("first run");
  EXPECT_FALSE(fs::exists(file().string() + ".1"));
  Run("second run");
  EXPECT_NE(ReadText(file().string() + ".1").find("first run"), std::string::npos);
  EXPECT_EQ(ReadText(file()).find("first run"), std::string::npos);
  EXPECT_NE(ReadText(file()).find("second run"), std::string::npos);
  Run("third run");
  EXPECT_NE(ReadText(file().string() + ".1").find("second run"), std::string::npos);
  EXPECT_EQ(ReadText(file().string() + ".1").find("first run"), std::string::npos) << "one generation only";
  EXPECT_FALSE(fs::exists(file().string() + ".2"));
}

TEST_F(LogFile, StaysWithinItsBoundAndKeepsErrorsLongest) {
  log::SetFileLimits({.soft_bytes = 4000, .hard_bytes = 8000});
  ASSERT_TRUE(log::OpenFile(file()));
  const std::string filler(60, 'i');
  // Each line holds 60 filler characters, so 200 of them exceed 12,000 bytes, well past the soft
  // limit of 4000. The warnings below do the same to the hard limit of 8000.
  for (int i = 0; i < 200; ++i) log::Info(fmt::format("info {} {}", i, filler));
  log::Error("an error after the soft limit");
  for (int i = 0; i < 200; ++i) log::Warning(fmt::format("warning {} {}", i, filler));
  log::Error("an error after the hard limit");
  log::CloseFile();

  const std::string text = ReadText(file());
  EXPECT_LE(text.size(), 8000U + 200U) << "the bound and its closing line";
  EXPECT_NE(text.find("info 0 "), std::string::npos) << "the start is kept";
  EXPECT_EQ(text.find("info 199 "), std::string::npos) << "info past the soft limit is dropped";
  EXPECT_NE(text.find("keeps only warnings and errors"), std::string::npos);
  EXPECT_NE(text.find("an error after the soft limit"), std::string::npos);
  EXPECT_NE(text.find("warning 0 "), std::string::npos);
  EXPECT_NE(text.find("later lines are dropped"), std::string::npos);
  EXPECT_EQ(text.find("an error after the hard limit"), std::string::npos);
}

}  // namespace
