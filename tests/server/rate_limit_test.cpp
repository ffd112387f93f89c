#include "server/rate_limit.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kMinute = 60 * 1000;

TEST(RateLimit, EachAddressHasItsOwnHourThatRefillsEvenly) {
  RateLimit limit(60);   // one upload a minute on average
  const int64_t start = 1'000'000'000;
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(limit.Allow("10.0.0.1", start)) << i;
  EXPECT_FALSE(limit.Allow("10.0.0.1", start));
  EXPECT_TRUE(limit.Allow("10.0.0.2", start)) << "another address";
  EXPECT_FALSE(limit.Allow("10.0.0.1", start + kMinute - 1));
  EXPECT_TRUE(limit.Allow("10.0.0.1", start + kMinute)) << "one more after a minute";
  EXPECT_FALSE(limit.Allow("10.0.0.1", start + kMinute));
  // An address forgotten after its hour is as good as new, never better.
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(limit.Allow("10.0.0.1", start + 3 * 60 * kMinute)) << i;
  EXPECT_FALSE(limit.Allow("10.0.0.1", start + 3 * 60 * kMinute));
}

}  // namespace
