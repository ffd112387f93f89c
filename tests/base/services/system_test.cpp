/*
 * Checks that tick reads and pauses follow the headless platform clock; a negative pause does not
 * move it.
 */
#include "base/services/system.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

TEST(System, TimeComesFromThePlatformClock) {
  headless::Reset();
  headless::SetTickCount(0xFFFFFF00u);
  EXPECT_EQ(SystemTickCount(), 0xFFFFFF00u);
  PauseMilliseconds(0x100 + 5);                  // wraps like the 32-bit tick counter
  EXPECT_EQ(SystemTickCount(), 5u);
  PauseMilliseconds(-20);
  EXPECT_EQ(SystemTickCount(), 5u);
  headless::Reset();
}
