#include "base/services/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> Draw(int32_t max, int n) {
  std::vector<int32_t> values;
  for (int i = 0; i < n; ++i) values.push_back(RandomUpTo(max));
  return values;
}

}  // namespace

TEST(Random, SeededSequencesAreTheGeneratorsOwn) {
  // Reference values worked out independently from the generator's definition.
  SeedRandomGenerator(1);
  EXPECT_EQ(Draw(-1, 5), (std::vector<int32_t>{-1195298657, 777618810, -1684121249, -371964093, 1539709}));
  SeedRandomGenerator(1);
  EXPECT_EQ(Draw(999, 8), (std::vector<int32_t>{721, 181, 607, 913, 0, 120, 506, 292}));
  SeedRandomGenerator(0xDEADBEEF);
  EXPECT_EQ(Draw(974, 5), (std::vector<int32_t>{162, 496, 203, 442, 329}));
}

TEST(Random, SameSeedSameSequence) {
  SeedRandomGenerator(77);
  std::vector<int32_t> first = Draw(1000000, 50);
  SeedRandomGenerator(77);
  EXPECT_EQ(Draw(1000000, 50), first);
  SeedRandomGenerator(78);
  EXPECT_NE(Draw(1000000, 50), first);
}

TEST(Random, StaysWithinBounds) {
  SeedRandomGenerator(5);
  for (int32_t v : Draw(0, 200)) ASSERT_EQ(v, 0);
  bool seen[2] = {};
  for (int32_t v : Draw(1, 200)) {
    ASSERT_TRUE(v == 0 || v == 1);
    seen[v] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
  for (int32_t v : Draw(INT32_MAX, 200)) ASSERT_GE(v, 0);
  bool hitTop = false;
  for (int32_t v : Draw(5, 500)) {
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 5);
    hitTop |= v == 5;
  }
  EXPECT_TRUE(hitTop);
}
