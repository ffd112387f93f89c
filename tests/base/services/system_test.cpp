#include "base/services/system.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

TEST(System, ComposeRGBPutsRedLow) {
  EXPECT_EQ(ComposeRGB(255, 0, 255), 0xFF00FFu);
  EXPECT_EQ(ComposeRGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(ComposeRGB(256, 0, 0), 0x000100u);   // parts are not masked
  EXPECT_EQ(ComposeRGB(0, 0, 256), 0x1000000u);
}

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
