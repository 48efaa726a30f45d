/*
 * Tests the key = value config reader and the handlers that apply its entries. Parse or Read turns
 * text into entries that remember their line, and ConfigKeys::Apply passes them to the handler
 * registered for each key. Bad input is logged with file and line, and the remaining lines still
 * count.
 */
#include "engine/storage/config_file.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/storage/data_folder.h"
#include "tests/support/test_support.h"

namespace {

namespace storage = engine::storage;
using engine::log::Severity;

TEST(ConfigFileTest, ReadsKeysAndSkipsBadLinesWithFileAndLine) {
  testing_support::LogCapture log;
  const std::string text =
      "\xEF\xBB\xBF# settings\r\n"
      "  name =  value with  inner blanks  \r\n"
      "\n"
      "just words\n"
      "= no key\n"
      "url = http://host/a#frag   # a trailing comment\n"
      "empty =\n"
      "name = second\n"
      "last=no newline";
  const auto file = storage::ConfigFile::Parse(text, "test.conf");
  struct Want {
    const char* key;
    const char* value;
    int line;
  };
  // Both name lines stay in entries, in file order; only Find chooses between them.
  const Want want[] = {{"name", "value with  inner blanks", 2}, {"url", "http://host/a#frag", 6},
                       {"empty", "", 7},  {"name", "second", 8},  {"last", "no newline", 9}};
  ASSERT_EQ(file.entries().size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].key);
    EXPECT_EQ(file.entries()[i].key, want[i].key);
    EXPECT_EQ(file.entries()[i].value, want[i].value);
    EXPECT_EQ(file.entries()[i].line, want[i].line);
  }
  ASSERT_NE(file.Find("name"), nullptr);
  EXPECT_EQ(file.Find("name")->value, "second");  // the later line wins
  EXPECT_EQ(file.Find("missing"), nullptr);
  EXPECT_EQ(log.Count(Severity::Warning, "test.conf:4:"), 1);
  EXPECT_EQ(log.Count(Severity::Warning, "test.conf:5:"), 1);
  EXPECT_EQ(log.Count(Severity::Warning), 2);
}

TEST(ConfigFileTest, ApplyLogsUnknownKeysAndRefusedValuesAndGoesOn) {
  testing_support::LogCapture log;
  int number = 0;
  std::string word;
  storage::ConfigKeys keys;
  // A handler returns false and fills error to refuse a value. The digit check comes before
  // std::stoi, which would throw on "lots".
  keys.Add("number", [&](std::string_view v, std::string* error) {
    if (v.empty() || v.find_first_not_of("0123456789") != std::string_view::npos) {
      *error = "not a number";
      return false;
    }
    number = std::stoi(std::string(v));
    return true;
  });
  keys.Add("word", [&](std::string_view v, std::string*) {
    word = v;
    return true;
  });
  const auto file = storage::ConfigFile::Parse("number = 12\nnumber = lots\ncolour = red\nword = hi\n", "a.conf");
  // Counts accepted entries only: number = 12 and word = hi give 2.
  EXPECT_EQ(keys.Apply(file), 2);
  EXPECT_EQ(number, 12);  // the refused value leaves the earlier one
  EXPECT_EQ(word, "hi");
  EXPECT_EQ(log.Count(Severity::Warning, "a.conf:2: number: not a number"), 1);
  EXPECT_EQ(log.Count(Severity::Warning, "a.conf:3: unknown key \"colour\""), 1);
}

TEST(ConfigFileTest, ReadFromTheDataFolderMissingOrDamaged) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  ASSERT_TRUE(storage::InitDataFolder(dir.path(), nullptr));
  EXPECT_TRUE(storage::ConfigFile::Read("marble.conf").entries().empty());
  EXPECT_TRUE(log.entries().empty());  // a missing file is no news

  std::ofstream(dir.path() / "marble.conf", std::ios::binary) << std::string("k = v\n\x00\xff\xfe = \n=\n", 12);
  const auto file = storage::ConfigFile::Read("marble.conf");
  ASSERT_EQ(file.entries().size(), 1u);
  EXPECT_EQ(file.entries()[0].value, "v");
  EXPECT_EQ(log.Count(Severity::Warning, "marble.conf:2:"), 1);

  std::filesystem::create_directory(dir.path() / "folder.conf");
  EXPECT_TRUE(storage::ConfigFile::Read("folder.conf").entries().empty());
  EXPECT_EQ(log.Count(Severity::Error, "not a regular file"), 1);
}

}  // namespace
