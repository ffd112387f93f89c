/*
 * Tests a table that keys objects either by a caller's number below its capacity, growing the
 * table as needed, or by a handle it hands out itself at or above the capacity. Create returns a
 * zeroed object, calling the free callback first when a number is reused. Find, Free, ForEach and
 * FreeAll all treat both kinds of key alike.
 */
#include "base/object_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Thing {
  int value;
  std::string name;
};

// The free callback receives only the object, so the tests record into this global and reset it to
// null afterwards.
std::vector<int>* freedLog = nullptr;
void LogFree(Thing& thing) {
  if (freedLog) freedLog->push_back(thing.value);
}

}  // namespace

// With 16 given to the constructor, number 20 lies beyond the capacity and grows it to 36 (20 +
// 16); number 3 then fits without growth.
TEST(ObjectTable, NumbersGrowTheTableByTheStep) {
  ObjectTable<Thing> table(16);
  EXPECT_EQ(table.Capacity(), 16);
  int id = -5;
  Thing* thing = table.Create(20, &id);
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(id, 20);
  EXPECT_EQ(thing->value, 0);
  EXPECT_EQ(table.Capacity(), 36);
  EXPECT_EQ(table.Find(20), thing);
  EXPECT_EQ(table.Find(19), nullptr);   // empty slot
  EXPECT_EQ(table.Find(-1), nullptr);
  table.Create(3);
  EXPECT_EQ(table.Capacity(), 36);      // below the capacity: no growth
}

// Create(-1) hands out handles at or above the capacity, in increasing order. Freeing a handle
// succeeds once, and Find gives null afterwards.
TEST(ObjectTable, HandlesNeverLookLikeNumbers) {
  ObjectTable<Thing> table(64);
  int first = 0, second = 0;
  Thing* a = table.Create(-1, &first);
  Thing* b = table.Create(-1, &second);
  ASSERT_TRUE(a && b);
  EXPECT_GE(first, table.Capacity());
  EXPECT_GT(second, first);
  EXPECT_EQ(table.Find(first), a);
  EXPECT_EQ(table.Find(second), b);
  // Even the largest numbered table stays below the first handle.
  EXPECT_EQ(table.Create(kFirstObjectHandle - 1), nullptr);
  EXPECT_EQ(table.Create(-2), nullptr);
  EXPECT_TRUE(table.Free(first));
  EXPECT_FALSE(table.Free(first));
  EXPECT_EQ(table.Find(first), nullptr);
  EXPECT_EQ(table.Find(second), b);
}

// Reusing number 2 passes the old object, with value 7, to the callback before the new zeroed
// object is returned.
TEST(ObjectTable, ReusedNumberFreesTheOldObjectFirst) {
  std::vector<int> freed;
  freedLog = &freed;
  {
    ObjectTable<Thing> table(16, -1, LogFree);
    table.Create(2)->value = 7;
    Thing* fresh = table.Create(2);
    EXPECT_EQ(freed, std::vector<int>{7});
    EXPECT_EQ(fresh->value, 0);
    EXPECT_TRUE(fresh->name.empty());
  }
  freedLog = nullptr;
}

// Both ForEach and FreeAll visit numbers in ascending order, then handles in creation order, and
// they skip h2, which was freed.
TEST(ObjectTable, IterationAndFreeAllGoNumbersThenHandlesOldestFirst) {
  std::vector<int> freed;
  freedLog = &freed;
  ObjectTable<Thing> table(16, -1, LogFree);
  int h1 = 0, h2 = 0, h3 = 0;
  table.Create(-1, &h1)->value = 101;
  table.Create(5)->value = 5;
  table.Create(-1, &h2)->value = 102;
  table.Create(40)->value = 40;
  table.Create(0)->value = 0;
  table.Create(-1, &h3)->value = 103;
  table.Free(h2);
  freed.clear();

  std::vector<int> visited, ids;
  table.ForEach([&](int id, Thing& t) {
    ids.push_back(id);
    visited.push_back(t.value);
  });
  EXPECT_EQ(visited, (std::vector<int>{0, 5, 40, 101, 103}));
  EXPECT_EQ(ids, (std::vector<int>{0, 5, 40, h1, h3}));
  EXPECT_EQ(table.Count(), 5);

  table.FreeAll();
  EXPECT_EQ(freed, (std::vector<int>{0, 5, 40, 101, 103}));
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Find(h1), nullptr);
  EXPECT_EQ(table.Find(5), nullptr);
  freedLog = nullptr;
}
