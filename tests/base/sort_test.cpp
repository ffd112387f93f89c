/*
 * Tests SortArrayValues on integers in both directions, on rows sorted by a member key with equal
 * keys, and on a larger pseudo-random array checked against std::sort.
 */
#include "base/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(Sort, IntegersBothDirections) {
  std::vector<int32_t> values{3, 9, 1, 9};
  SortArrayValues(std::span<int32_t>(values), kSortDescending);
  EXPECT_EQ(values, (std::vector<int32_t>{9, 9, 3, 1}));

  std::vector<int32_t> mixed{5, -2, 7, 7, 0, INT32_MIN, INT32_MAX, 3};
  // A direction of 0 sorts ascending, and the ends of the int32 range sort like any other value.
  SortArrayValues(std::span<int32_t>(mixed), 0);
  EXPECT_EQ(mixed, (std::vector<int32_t>{INT32_MIN, -2, 0, 3, 5, 7, 7, INT32_MAX}));

  // Empty and one-element spans are accepted and left as they are.
  std::vector<int32_t> none;
  SortArrayValues(std::span<int32_t>(none), kSortDescending);
  std::vector<int32_t> one{4};
  SortArrayValues(std::span<int32_t>(one), kSortDescending);
  EXPECT_EQ(one, std::vector<int32_t>{4});
}

TEST(Sort, EqualKeysLandWhereThePartitionSchemePutsThem) {
  // Highscore rows: 11 rows and the new result in row 11, sorted descending by score. The
  // expected order among equal scores comes from the partition scheme worked by hand.
  struct Row {
    int32_t score;
    std::string name;
  };
  std::vector<Row> rows{{500, "a"}, {300, "b"}, {500, "c"}, {0, "d"},   {300, "e"}, {500, "f"},
                        {0, "g"},   {0, "h"},   {0, "i"},   {0, "j"},   {0, "k"},   {300, "+"}};
  SortArrayValues(std::span<Row>(rows), kSortDescending, &Row::score);
  std::string order;
  for (const Row& row : rows) order += row.name;
  // Equal scores do not keep their input order (a, c, f come out c, f, a), so any change to the
  // partitioning changes this string.
  EXPECT_EQ(order, "cfaeb+jdkgih");
}

TEST(Sort, LargerArraysEndUpOrdered) {
  std::vector<int32_t> values;
  uint32_t x = 12345;
  for (int i = 0; i < 1000; ++i) {
    // A fixed-seed linear congruential step gives the same input every run; the top 12 bits minus
    // 2048 lie in -2048..2047.
    x = x * 1103515245u + 12345u;
    values.push_back(static_cast<int32_t>(x >> 20) - 2048);
  }
  std::vector<int32_t> expected = values;
  std::sort(expected.begin(), expected.end(), std::greater<>());
  SortArrayValues(std::span<int32_t>(values), kSortDescending);
  EXPECT_EQ(values, expected);
}
