/*
 * Checks an ordered queue whose key is a priority and a serial number given on arrival. Smaller
 * priorities leave first, and the serial number settles ties in order of arrival. The items are
 * shared pointers to short strings, so a test can tell identity from equal text and read the order
 * off the string that Drain joins together. The last test covers the key type and its comparer on
 * their own.
 */
#include "game/resources/priority_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using game::Pair;
using game::PriorityQueue;
using Item = std::shared_ptr<std::string>;

Item Make(const char* s) { return std::make_shared<std::string>(s); }

std::string Drain(PriorityQueue<Item>& q) {
  std::string out;
  while (auto item = q.Dequeue()) out += **item;
  return out;
}

TEST(PriorityQueueTest, SmallestPriorityFirstThenArrivalOrder) {
  PriorityQueue<Item> q;
  q.Enqueue(Make("a"), 1);
  q.Enqueue(Make("b"), 0);
  q.Enqueue(Make("c"), 1);
  q.Enqueue(Make("d"), -5);
  q.Enqueue(Make("e"), INT32_MAX);
  q.Enqueue(Make("f"), INT32_MIN);
  EXPECT_EQ(q.Count(), 6);
  EXPECT_EQ(Drain(q), "fdbace");
}

TEST(PriorityQueueTest, EmptyAndOutOfRangeAnswerNothingAndChangeNothing) {
  PriorityQueue<Item> q;
  EXPECT_FALSE(q.Dequeue());
  EXPECT_FALSE(q.Front());
  q.Enqueue(Make("a"), 3);
  // One item is queued, so 0 is the only valid index.
  for (int index : {-1, 1, 100}) {
    EXPECT_FALSE(q.Item(index)) << index;
    EXPECT_FALSE(q.GetKey(index)) << index;
  }
  EXPECT_EQ(**q.Item(0), "a");
  EXPECT_EQ(q.GetKey(0)->First, 3);
  EXPECT_EQ(q.GetKey(0)->Second, 1);
  EXPECT_EQ(**q.Front(), "a");
  EXPECT_EQ(q.Count(), 1);
}

TEST(PriorityQueueTest, RemovingAndMovingASpecificItem) {
  PriorityQueue<Item> q;
  Item a = Make("a"), b = Make("b"), c = Make("c"), stranger = Make("a");
  q.Enqueue(a, 1);
  q.Enqueue(b, 1);
  q.Enqueue(c, 2);
  // Equality is identity for pointers: an equal string elsewhere is not queued.
  EXPECT_FALSE(q.Dequeue(stranger));
  // An item that is not queued is not added by Reinsert.
  q.Reinsert(stranger, 0);
  EXPECT_EQ(q.Count(), 3);
  EXPECT_EQ(**q.Front(), "a");
  // Reinsert at its own priority puts the other item of that priority in front.
  q.Reinsert(a, 1);
  EXPECT_EQ(**q.Front(), "b");
  // Serials 1 to 3 went to a, b and c, so the moved a gets 4 and stands behind b.
  EXPECT_EQ(q.GetKey(1)->Second, 4) << "a new serial number";
  q.Reinsert(c, 0);
  EXPECT_EQ(**q.Dequeue(b), "b");
  EXPECT_EQ(Drain(q), "ca");
}

TEST(PriorityQueueTest, TheSameItemTwiceIsHeldTwiceAndTheEarlierLeavesFirst) {
  PriorityQueue<Item> q;
  Item a = Make("a");
  q.Enqueue(a, 5);
  q.Enqueue(Make("b"), 1);
  q.Enqueue(a, 0);
  EXPECT_EQ(q.Count(), 3);
  // The search meets the copy nearest the front, here the one at priority 0.
  EXPECT_TRUE(q.Dequeue(a));
  EXPECT_EQ(q.GetKey(0)->First, 1) << "the copy at priority 0 went, the one at 5 stays";
  EXPECT_EQ(q.GetKey(1)->First, 5);
}

TEST(PriorityQueueTest, ClearKeepsTheSerialNumbersGoing) {
  PriorityQueue<Item> q;
  q.Enqueue(Make("a"), 0);
  q.Enqueue(Make("b"), 0);
  q.Clear();
  EXPECT_EQ(q.Count(), 0);
  q.Enqueue(Make("c"), 0);
  // Serials 1 and 2 were used up before the clear.
  EXPECT_EQ(q.GetKey(0)->Second, 3);
}

TEST(PairTest, EqualityAndHash) {
  EXPECT_EQ(Pair<int>(1, 5), Pair<int>(1, 5));
  EXPECT_FALSE(Pair<int>(1, 5).Equals(Pair<int>(5, 1)));
  // 1 xor 5 is 4 in either order, so unequal pairs can share a hash.
  EXPECT_EQ(Pair<int>(1, 5).GetHashCode(), 4);
  EXPECT_EQ(Pair<int>(5, 1).GetHashCode(), 4);
  game::PairComparer<int> compare;
  EXPECT_EQ(compare.Compare({1, 9}, {2, 0}), -1);
  EXPECT_EQ(compare.Compare({2, 0}, {1, 9}), 1);
  EXPECT_LT(compare.Compare({1, 1}, {1, 2}), 0);
  EXPECT_EQ(compare.Compare({1, 2}, {1, 2}), 0);
}

}  // namespace
