/*
 * Posts texts under file names to a write queue working in a temporary data folder, then checks
 * both the queue's reports and the files left behind. The data folder is set up before a queue is
 * made, since names are resolved inside it. Drain comes before TakeFinished so that the results of
 * every post are in.
 */
#include "engine/storage/write_queue.h"

#include <gtest/gtest.h>

#include "engine/storage/data_folder.h"
#include "tests/support/test_support.h"

namespace {

using engine::storage::WriteQueue;

TEST(WriteQueueTest, WritesInPostingOrderAndReportsEachOnce) {
  testing_support::TempDir dir;
  std::string error;
  ASSERT_TRUE(engine::storage::InitDataFolder(dir.path(), &error)) << error;
  WriteQueue queue;
  const auto a = queue.Post("a.json", "first");
  queue.Post("a.json", "second");  // the later write wins: same order as posted
  const auto bad = queue.Post("../outside.json", "x");
  queue.Post("sub/b.json", "b");
  queue.Drain();
  const auto results = queue.TakeFinished();
  ASSERT_EQ(results.size(), 4U);
  EXPECT_EQ(queue.outstanding(), 0U);
  EXPECT_TRUE(queue.TakeFinished().empty());
  EXPECT_EQ(results.front().ticket, bad) << "a refused name fails at once, before the worker gets to it";
  EXPECT_FALSE(results.front().ok);
  EXPECT_NE(results.front().error.find("refused"), std::string::npos);
  EXPECT_EQ(results[1].ticket, a);
  // Slot 0 holds the refused name, so the loop starts at 1, with the first write of a.json.
  for (std::size_t i = 1; i < results.size(); ++i) EXPECT_TRUE(results[i].ok) << results[i].error;
  EXPECT_EQ(engine::storage::ReadFile("a.json").value_or(""), "second");
  EXPECT_EQ(engine::storage::ReadFile("sub/b.json").value_or(""), "b");
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "outside.json"));
}

TEST(WriteQueueTest, DestroyingTheQueueFinishesWhatWasPosted) {
  testing_support::TempDir dir;
  std::string error;
  ASSERT_TRUE(engine::storage::InitDataFolder(dir.path(), &error)) << error;
  {
    // The inner block destroys the queue before the files are looked for, with no Drain, so
    // finishing the work is left to the destructor.
    WriteQueue queue;
    for (int i = 0; i < 20; ++i) queue.Post("f" + std::to_string(i), std::string(1000, 'x'));
  }
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(engine::storage::FileExists("f" + std::to_string(i))) << i;
}

}  // namespace
