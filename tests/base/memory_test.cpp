/*
 * Checks that a block of a positive size comes back zeroed and byte-addressable, that sizes of
 * zero or less give null, and that freeing null is allowed.
 */
#include "base/memory.h"

#include <gtest/gtest.h>

TEST(Memory, BlocksAreZeroFilledAndAddressable) {
  EXPECT_EQ(AllocateBlock(0), nullptr);
  EXPECT_EQ(AllocateBlock(-4), nullptr);
  uint8_t* block = AllocateBlock(100);
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(ReadMemoryByte(block + i), 0) << i;
  WriteMemoryByte(block + 99, 0xAB);
  EXPECT_EQ(ReadMemoryByte(block + 99), 0xAB);
  FreeBlock(block);
  FreeBlock(nullptr);
}
