#include "base/services/random.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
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

// A draw takes one step of the generator whatever its range: a recording plays back the same
// numbers only if a draw of one range never shifts the draws after it.
TEST(Random, EveryDrawTakesOneStepWhateverItsRange) {
  SeedRandomGenerator(1);
  const std::vector<int32_t> raw = Draw(-1, 12);
  const int32_t ranges[] = {0, 1, 2, 5, 974, 999, 1000000, INT32_MAX, -1, 7, 3};
  for (size_t drawn = 0; drawn <= std::size(ranges); ++drawn) {
    SeedRandomGenerator(1);
    for (size_t k = 0; k < drawn; ++k) RandomUpTo(ranges[k]);
    EXPECT_EQ(RandomUpTo(-1), raw[drawn]) << "after " << drawn << " draws";
  }
}

// Every value of a range comes up about equally often: within four standard deviations of
// the expected count (a fixed seed, so the counts are the same on every run).
TEST(Random, ValuesSpreadEvenlyOverTheRange) {
  SeedRandomGenerator(12345);
  int counts[6] = {};
  for (int32_t v : Draw(5, 60000)) {
    ASSERT_TRUE(v >= 0 && v <= 5) << v;
    ++counts[v];
  }
  for (int value = 0; value <= 5; ++value) EXPECT_NEAR(counts[value], 10000, 365) << value;

  // The game's widest ranges (a position 0..999): the mean in the middle, both ends reached.
  int64_t sum = 0;
  bool sawZero = false, sawTop = false;
  for (int32_t v : Draw(999, 40000)) {
    sum += v;
    sawZero |= v == 0;
    sawTop |= v == 999;
  }
  EXPECT_NEAR(static_cast<double>(sum) / 40000, 499.5, 6.0);
  EXPECT_TRUE(sawZero && sawTop);
}

// A replay starts from the recorded generator: the restored state goes on with the numbers
// the recorded game drew next; bytes that are no such state are refused and change nothing.
TEST(Random, ARestoredStateGoesOnWithTheRecordedNumbers) {
  SeedRandomGenerator(42);
  Draw(1000, 7);   // somewhere in a game
  const std::string state = RandomStateBytes();
  const std::vector<int32_t> recorded = Draw(974, 20);
  SeedRandomGenerator(9);
  Draw(5, 3);
  ASSERT_TRUE(RestoreRandomState(state));
  EXPECT_EQ(Draw(974, 20), recorded);

  SeedRandomGenerator(9);
  const std::vector<int32_t> ownNumbers = Draw(974, 5);
  // The state ends with the two table positions; one past the table's end is damage.
  std::string pastFirstTable = state;
  pastFirstTable[state.size() - 2] = 17;
  std::string pastSecondTable = state;
  pastSecondTable.back() = 17;
  const std::string refused[] = {"", state.substr(0, state.size() - 1), state + '\0', pastFirstTable,
                                 pastSecondTable};
  for (const std::string& bytes : refused) {
    SeedRandomGenerator(9);
    EXPECT_FALSE(RestoreRandomState(bytes)) << bytes.size() << " bytes";
    EXPECT_EQ(Draw(974, 5), ownNumbers) << bytes.size() << " bytes";
  }
}
