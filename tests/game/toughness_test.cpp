#include "game/toughness.h"

#include <gtest/gtest.h>

namespace {

TEST(Toughness, FactorsAndExactRoundedProducts) {
  struct Case {
    int32_t base;
    int32_t score;
    int32_t expected;
  };
  const Case cases[] = {
      {75, 0, 53},      // 0.7 one ulp above: 52.5000...1 rounds up
      {50, 0, 35},      {25, 0, 18},     {50, 100, 35},   // 100 is not greater than 100
      {50, 101, 38},    // 0.75 one ulp above: 37.5000...1 rounds up
      {50, 501, 57},    // 1.15 x 50 = 57.49999...
      {250, 501, 287},  // 287.49999...
      {75, 451, 83},    // 1.1 x 75 = 82.50000...1
      {25, 251, 23},    // 0.9 x 25 = 22.5000...06 rounds up
      {150, 301, 143},  // 0.95 one ulp above: 142.50000...1
      {200, 10000, 250},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleByToughness(c.base, ToughnessForScore(c.score)), c.expected)
        << c.base << " at score " << c.score;
  }
  EXPECT_EQ(ToughnessForScore(0), 0.7000000000000001);
  EXPECT_EQ(ToughnessForScore(600), 1.2);
  EXPECT_EQ(ToughnessForScore(601), 1.25);
  // Ties that are exact in binary go to the even neighbour.
  EXPECT_EQ(ScaleByToughness(5, 0.5), 2);
  EXPECT_EQ(ScaleByToughness(7, 0.5), 4);
}

}  // namespace
