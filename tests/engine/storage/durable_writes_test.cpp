/*
 * Checks when the count of durable writes moves, for preference flushes and for atomic file
 * writes. The count is sampled before a step and compared afterwards, so the test relies on
 * differences and not on a starting value.
 */
#include "engine/storage/durable_writes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/file_ops.h"
#include "engine/storage/preferences.h"
#include "tests/engine/storage/file_size_limit.h"
#include "tests/support/test_support.h"

namespace {

using engine::storage::DurableWriteCount;

// The browser copies its save folder out whenever this count moves, so it
// must move at every write that reached the disk, and only then.
TEST(DurableWritesTest, CountsCommittedFlushesAndWholeFileWritesOnly) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  std::string error;
  auto store = engine::storage::Preferences::Open(dir.path() / "prefs.db", &error);
  ASSERT_NE(store, nullptr) << error;

  auto count = DurableWriteCount();
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(DurableWriteCount(), count) << "a flush with nothing to write wrote nothing";

  store->SetString("PlayerSaveJ", "{}");
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(DurableWriteCount(), count + 1);

  count = DurableWriteCount();
  // At 256 KiB the value cannot fit under the 64 KiB limit, so the flush fails. The limit ends
  // with the inner scope, and the change still waiting lets the second flush succeed without
  // setting the value again.
  store->SetString("PlayerSaveJ", std::string(256 * 1024, 'x'));
  {
    testing_support::FileSizeLimit disk_full(64 * 1024);
    EXPECT_FALSE(store->Flush());
  }
  EXPECT_EQ(DurableWriteCount(), count) << "a failed flush is no save point";
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(DurableWriteCount(), count + 1) << "its retry is";

  count = DurableWriteCount();
  ASSERT_TRUE(engine::storage::WriteFileAtomically(dir.path() / "file.txt", "content", &error, nullptr)) << error;
  EXPECT_EQ(DurableWriteCount(), count + 1);
  // The parent folder does not exist, so this write fails before any content is in place.
  EXPECT_FALSE(engine::storage::WriteFileAtomically(dir.path() / "missing" / "file.txt", "content", &error, nullptr));
  EXPECT_EQ(DurableWriteCount(), count + 1) << "a write that failed is no save point";
}

}  // namespace
